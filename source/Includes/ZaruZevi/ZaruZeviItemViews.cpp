// Item views: expanding, selecting and checking items of lists and trees, and editing a tree
// item's label in place.
#include "ZaruZevi/ZaruZeviPrivate.h"

namespace zaruzevi {

// Gives the item's UserRole as an int. An invalid index, or data that is not a number, gives 0.
int ItemValue(const QModelIndex& index) {
    return index.isValid() ? index.data(Qt::UserRole).toInt() : 0;
}

// Gives 2 for checked and 1 otherwise, so partially checked also counts as 1. Then 3 - image gives
// the other value: 2 becomes 1 and 1 becomes 2.
int CheckImage(const QModelIndex& index) {
    return index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? 2 : 1;
}

// Builds the style option the view would paint with, then asks the style for the check indicator's
// rectangle. pos is in viewport coordinates. *hit is written only when the result is true.
bool HitsCheckIndicator(QTreeView* tree, const QPoint& pos, QModelIndex* hit) {
    const QModelIndex index = tree->indexAt(pos);
    if (!index.isValid() || !(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem option;
    ViewAccess::InitOption(tree, &option);
    option.rect = tree->visualRect(index);
    // Only a styled delegate adds its per-index data, such as the check state, to the option.
    if (auto* delegate = qobject_cast<QStyledItemDelegate*>(tree->itemDelegateForIndex(index)))
        DelegateAccess::InitOption(delegate, &option, index);
    const QRect box =
        tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    if (!box.contains(pos))
        return false;
    *hit = index;
    return true;
}

// A row with several selected columns appears once, and the rows come out in ascending order.
std::set<int> RowsOf(const QItemSelection& selection) {
    std::set<int> rows;
    for (const QModelIndex& index : selection.indexes())
        rows.insert(index.row());
    return rows;
}

// Runs after Qt has already expanded or collapsed the item. data2 is 2 for expanded and 1 for
// collapsed. Through Complete, only a handler value of 2 selects the alternative 1 and refuses the
// change. The refused change is then reverted under an UndoScope, so its signal is not reported.
void ReportTreeExpand(QTreeView* tree, const QModelIndex& index, bool expanded) {
    if (Layer().undoing)
        return;
    // The handler may destroy the tree, so the guard is checked before reverting.
    QPointer<QTreeView> guard(tree);
    const intptr_t refused = Notify({tree, EVENT_TREEEXPAND, 0, 1}, [&](EventRecord& r) {
        r.data1 = ItemValue(index);
        r.data2 = expanded ? 2 : 1;
    });
    if (refused && guard) {
        UndoScope undo;
        tree->setExpanded(index, !expanded);
    }
}

// Returns 1 when a mouse button is down, as seen by Qt or by the layer's last mouse event.
// Otherwise it returns 2 when the view has focus, and 0 when it has not.
int SelectionAction(QWidget* view) {
    if ((QGuiApplication::mouseButtons() | Layer().buttons) != Qt::NoButton)
        return 1;
    return view->hasFocus() ? 2 : 0;
}

// The action is computed before either notification, so both records carry the same values. A
// refused EVENT_SELECTIONCHANGING restores the previous item and sends no EVENT_SELECTIONCHANGED.
void ReportTreeSelection(QTreeView* tree, const QModelIndex& current, const QModelIndex& previous) {
    if (Layer().undoing)
        return;
    QPointer<QTreeView> guard(tree);
    const int action = SelectionAction(tree);
    auto fill = [&](EventRecord& r) {
        r.data1 = ItemValue(current);
        r.data2 = action;
    };
    if (Notify({tree, EVENT_SELECTIONCHANGING, 0, 1}, fill)) {
        if (guard && tree->selectionModel()) {
            UndoScope undo;
            // ClearAndSelect selects the previous item alone. An invalid previous index simply
            // clears the selection.
            tree->selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
        }
        return;
    }
    if (guard)
        Notify({tree, EVENT_SELECTIONCHANGED, 0, 1}, fill);
}

// data1 is the row, and data2 is 1 when selected and 0 when deselected. The callers have already
// checked the undoing counter, so it is not checked again here.
void ReportRowChange(QAbstractItemView* view, int row, bool selected) {
    QPointer<QAbstractItemView> guard(view);
    auto fill = [&](EventRecord& r) {
        r.data1 = row;
        r.data2 = selected ? 1 : 0;
    };
    if (Notify({view, EVENT_SELECTIONCHANGING, 0, 1}, fill)) {
        if (guard && view->selectionModel() && view->model()) {
            UndoScope undo;
            // The revert acts on the whole row at column 0 under the root, doing the opposite of
            // the change that was reported.
            view->selectionModel()->select(
                view->model()->index(row, 0, view->rootIndex()),
                (selected ? QItemSelectionModel::Deselect : QItemSelectionModel::Select) |
                    QItemSelectionModel::Rows);
        }
        return;
    }
    if (guard)
        Notify({view, EVENT_SELECTIONCHANGED, 0, 1}, fill);
}

// Only changes that name CheckStateRole are reported, so an empty roles list reports nothing. The
// loop stops once the view is destroyed.
void ReportCheckChanges(QAbstractItemView* view, const QModelIndex& topLeft,
                        const QModelIndex& bottomRight, const QList<int>& roles) {
    if (Layer().undoing || !roles.contains(Qt::CheckStateRole))
        return;
    QPointer<QAbstractItemView> guard(view);
    for (int row = topLeft.row(); row <= bottomRight.row() && guard; ++row) {
        // Only the column of topLeft is examined in each row.
        const QModelIndex index = topLeft.sibling(row, topLeft.column());
        if (!(index.flags() & Qt::ItemIsUserCheckable))
            continue;
        const int now = CheckImage(index);
        const intptr_t refused = Notify({view, EVENT_CHECKSTATE, 0, 1}, [&](EventRecord& r) {
            r.data1 = row;
            // This is 1 when the item is now checked and 2 when it is not.
            r.data2 = 3 - now;
        });
        if (refused && guard && view->model()) {
            UndoScope undo;
            view->model()->setData(index, now == 2 ? Qt::Unchecked : Qt::Checked,
                                   Qt::CheckStateRole);
        }
    }
}

// In-place label editing of a tree, reported at its beginning and end.
class LabelEditDelegate final : public QStyledItemDelegate {
public:
    // The tree is the delegate's parent. tree_ becomes null when the tree is destroyed. The
    // connection below reports an edit that ended by revert without a commit. The committed flag
    // keeps an END already reported by setModelData from being sent twice.
    explicit LabelEditDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {
        connect(this, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                    if (hint != QAbstractItemDelegate::RevertModelCache || !editor || !tree_ ||
                        editor->property("EVENT_committed").toBool())
                        return;
                    // The item value stored at creation is used, since the closing signal does not
                    // give the index.
                    const int value = editor->property("EVENT_item").toInt();
                    Notify({tree_, EVENT_LABELEDIT, 1, 0}, [&](EventRecord& r) {
                        r.data1 = value;
                        r.data2 = LABELEDIT_END;
                    });
                });
    }

    // The BEGIN record goes out before any editor exists. Through Complete, a handler value of 2
    // selects the alternative 1, and returning nullptr then means no editor opens.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        if (!tree_)
            return nullptr;
        const intptr_t cancel = Notify({tree_, EVENT_LABELEDIT, 0, 1}, [&](EventRecord& r) {
            r.data1 = ItemValue(index);
            r.data2 = LABELEDIT_BEGIN;
        });
        if (cancel)
            return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor)
            editor->setProperty("EVENT_item", ItemValue(index));
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The editor is marked committed first, even when the tree is gone, so closeEditor will
        // not report a second END.
        editor->setProperty("EVENT_committed", true);
        if (!tree_)
            return;
        // The label is taken from a line edit's text, or else from the editor's user property.
        QString label;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            label = line->text();
        else
            label = editor->metaObject()->userProperty().read(editor).toString();
        const intptr_t accept = Notify({tree_, EVENT_LABELEDIT, 1, 0}, [&](EventRecord& r) {
            r.data1 = ItemValue(index);
            r.data2 = LABELEDIT_END;
            r.text = label;
        });
        // With standard 1 and alternative 0, a handler value of 2 gives 0 and keeps the old label.
        // Other values, or no answer, commit unless default processing left a different result.
        if (accept)
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    QPointer<QTreeView> tree_;
};

// Works recursively, so the whole subtree becomes editable.
void MakeEditable(QTreeWidgetItem* item) {
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    for (int i = 0; i < item->childCount(); ++i)
        MakeEditable(item->child(i));
}

// Runs once per tree, marked by the EVENT_labels property. The exact typeid test means a subclass
// of QStyledItemDelegate also keeps its place. For a plain QTreeView, the model's flags decide
// which items can be edited.
void SwitchOnLabelEditing(QTreeView* tree) {
    if (tree->property("EVENT_labels").isValid())
        return;
    tree->setProperty("EVENT_labels", true);
    tree->setEditTriggers(tree->editTriggers() | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::EditKeyPressed);
    // Another program-made delegate keeps its own editing; the standard one is replaced.
    QAbstractItemDelegate* current = tree->itemDelegate();
    if (current && typeid(*current) == typeid(QStyledItemDelegate))
        tree->setItemDelegate(new LabelEditDelegate(tree));
    if (auto* widget = qobject_cast<QTreeWidget*>(tree)) {
        // The iterator visits every item, nested ones included.
        for (QTreeWidgetItemIterator it(widget); *it; ++it)
            (*it)->setFlags((*it)->flags() | Qt::ItemIsEditable);
        QObject::connect(widget->model(), &QAbstractItemModel::rowsInserted, widget,
                         [widget](const QModelIndex& parent, int first, int last) {
                             // Each inserted item is made editable together with any children it
                             // brings along.
                             for (int row = first; row <= last; ++row)
                                 if (QTreeWidgetItem* item = widget->itemFromIndex(
                                         widget->model()->index(row, 0, parent)))
                                     MakeEditable(item);
                         });
    }
}

} // namespace zaruzevi
