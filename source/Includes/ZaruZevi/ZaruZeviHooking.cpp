// Hooking a control: its event filter, the signals of its parts, and commands.
#include "ZaruZevi/ZaruZeviPrivate.h"

#include "Scroller/Scroller.h"

namespace zaruzevi {

// Reports a slider's user actions to the layer as EVENT_SCROLL records, with the slider position
// in data1 and a scroll code in data2. When receiving is nullptr, Notify sends the record to the
// control's parent.
void ConnectScroll(QAbstractSlider* slider, QWidget* control, QWidget* receiving) {
    auto report = [slider, control, receiving](int code) {
        // The position is read when the report is made, not captured when connecting. In the note,
        // 0 is the standard result and 1 the alternative. The return value is not used here.
        Notify({control, EVENT_SCROLL, 0, 1, EVENT_MESSAGE_SCROLL, receiving}, [&](EventRecord& r) {
            r.data1 = slider->sliderPosition();
            r.data2 = code;
        });
    };
    // Single steps down and up are codes 0 and 1, page steps 2 and 3, a thumb move 5, and the two
    // ends 6 and 7. Code 4 is left for the release. SliderNoAction and any other action report
    // nothing.
    QObject::connect(slider, &QAbstractSlider::actionTriggered, control, [report](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub:
            return report(0);
        case QAbstractSlider::SliderSingleStepAdd:
            return report(1);
        case QAbstractSlider::SliderPageStepSub:
            return report(2);
        case QAbstractSlider::SliderPageStepAdd:
            return report(3);
        case QAbstractSlider::SliderMove:
            return report(5);
        case QAbstractSlider::SliderToMinimum:
            return report(6);
        case QAbstractSlider::SliderToMaximum:
            return report(7);
        default:
            return;
        }
    });
    // Releasing a dragged thumb is reported once more as code 4, with the final position.
    QObject::connect(slider, &QAbstractSlider::sliderReleased, control, [report] { report(4); });
}

// The casts are independent, so a widget matching several of them gets each connection. Every
// connection has w as its context, so it is dropped when w is destroyed.
void ConnectSignals(QWidget* w) {
    if (auto* button = qobject_cast<QAbstractButton*>(w))
        QObject::connect(button, &QAbstractButton::clicked, w, [button] {
            Notify({button, EVENT_BUTTONCLICK}, [&](EventRecord& r) {
                r.button = 0;
                // A negative command number is reported as 0.
                r.data1 = std::max(0, CommandNumber(button));
            });
        });
    // One lambda serves all three text controls; the record carries only the type, not the text.
    auto textChange = [w] { Notify({w, EVENT_TEXTCHANGE}); };
    if (auto* line = qobject_cast<QLineEdit*>(w))
        QObject::connect(line, &QLineEdit::textChanged, w, textChange);
    if (auto* edit = qobject_cast<QTextEdit*>(w))
        QObject::connect(edit, &QTextEdit::textChanged, w, textChange);
    if (auto* edit = qobject_cast<QPlainTextEdit*>(w))
        QObject::connect(edit, &QPlainTextEdit::textChanged, w, textChange);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        QObject::connect(combo, &QComboBox::activated, w, [w] {
            Notify({w, EVENT_SELECTIONCHANGED});
        });

    // Trees report expansion and the current item. Every other item view gets the selection and
    // check-change connections in the else branch instead.
    if (auto* tree = qobject_cast<QTreeView*>(w)) {
        QObject::connect(tree, &QTreeView::expanded, w,
                         [tree](const QModelIndex& i) { ReportTreeExpand(tree, i, true); });
        QObject::connect(tree, &QTreeView::collapsed, w,
                         [tree](const QModelIndex& i) { ReportTreeExpand(tree, i, false); });
        // Connected only when a selection model already exists at hooking time.
        if (QItemSelectionModel* selection = tree->selectionModel())
            QObject::connect(selection, &QItemSelectionModel::currentChanged, w,
                             [tree](const QModelIndex& now, const QModelIndex& before) {
                                 ReportTreeSelection(tree, now, before);
                             });
    } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        // True only for QTableView. Tables are reported row by row, while a QListView gets one
        // EVENT_SELECTIONCHANGED per change.
        const bool listView = qobject_cast<QTableView*>(w);
        if (QItemSelectionModel* selection = view->selectionModel()) {
            if (listView)
                QObject::connect(
                    selection, &QItemSelectionModel::selectionChanged, w,
                    [view](const QItemSelection& selected, const QItemSelection& deselected) {
                        // Selection changes made by an UndoScope, while a refused change is
                        // reverted, are not reported again.
                        if (Layer().undoing)
                            return;
                        // A handler may destroy the view, and the guard then stops the remaining
                        // reports.
                        QPointer<QAbstractItemView> guard(view);
                        // Deselections are reported before selections. A deselected row counts
                        // only if no cell of that row (under the root) is still selected.
                        for (int row : RowsOf(deselected))
                            if (guard && !view->selectionModel()->isRowSelected(row, {}))
                                ReportRowChange(view, row, false);
                        for (int row : RowsOf(selected))
                            if (guard)
                                ReportRowChange(view, row, true);
                    });
            else if (qobject_cast<QListView*>(w))
                QObject::connect(selection, &QItemSelectionModel::selectionChanged, w, [w] {
                    if (!Layer().undoing)
                        Notify({w, EVENT_SELECTIONCHANGED});
                });
        }
        // Only the model present at hooking time is watched for check changes.
        if (view->model())
            QObject::connect(view->model(), &QAbstractItemModel::dataChanged, w,
                             [view](const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                    const QList<int>& roles) {
                                 ReportCheckChanges(view, topLeft, bottomRight, roles);
                             });
    }

    // The tab widget's own tab bar is skipped in the else branch, so each tab change is reported
    // once.
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        QTabBar* bar = tabs->tabBar();
        QObject::connect(tabs, &QTabWidget::currentChanged, w, [bar] { ReportTabChanged(bar); });
    } else if (auto* bar = qobject_cast<QTabBar*>(w); bar && !TabWidgetOfBar(bar)) {
        QObject::connect(bar, &QTabBar::currentChanged, w, [bar] { ReportTabChanged(bar); });
    }

    // Bars of scroll areas and scrollers are connected by Hook, with the area as control and
    // receiver, so they are excluded here to avoid a second report.
    if (auto* slider = qobject_cast<QAbstractSlider*>(w);
        slider && !ScrollAreaOfBar(w) && !ScrollerOfBar(w))
        ConnectScroll(slider, w, nullptr);
    // Every value change is reported as code 4 with the new value, whether the user or the program
    // made it.
    if (auto* spin = qobject_cast<QSpinBox*>(w))
        QObject::connect(spin, &QSpinBox::valueChanged, w, [w](int value) {
            Notify({w, EVENT_SCROLL, 0, 1, EVENT_MESSAGE_SCROLL}, [&](EventRecord& r) {
                r.data1 = value;
                r.data2 = 4;
            });
        });
}

// All parts share the layer's single filter. Mouse tracking makes moves without a pressed button
// reach it.
void WatchPart(QWidget* part) {
    part->installEventFilter(Layer().filter);
    part->setMouseTracking(true);
}

// Hooking twice does nothing. The filter is created on the first hook, and the properties are set
// before the filter and signals so that the handlers can rely on them.
void Hook(QWidget* w) {
    if (!w || IsHooked(w))
        return;
    auto& layer = Layer();
    if (!layer.filter)
        layer.filter = new LayerFilter;
    // This stores the address of the most derived meta-object, which BeingDestroyed compares
    // later. Once the derived destructor has run, metaObject() returns a base class's meta-object
    // and the two differ.
    w->setProperty(HOOK_KEY, QVariant::fromValue(reinterpret_cast<quintptr>(w->metaObject())));
    // nextNumber only grows, starting at 1, so a number is never given to a second control during
    // the run.
    const int number = layer.nextNumber++;
    w->setProperty(NUMBER_KEY, number);
    layer.numbers.insert(number, w);
    // The number's entry leaves the table when the control is destroyed.
    QObject::connect(w, &QObject::destroyed, layer.filter,
                     [number] { Layer().numbers.remove(number); });
    w->installEventFilter(layer.filter);
    w->setMouseTracking(true);
    // The bars get the area both as control and as receiving window, so their scroll records reach
    // the area itself rather than its parent.
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) {
        WatchPart(area->viewport());
        for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            WatchPart(bar);
            ConnectScroll(bar, area, area);
        }
    }
    if (auto* scroller = qobject_cast<Scroller*>(w)) {
        for (QScrollBar* bar : {scroller->Bar(Qt::Horizontal), scroller->Bar(Qt::Vertical)}) {
            WatchPart(bar);
            ConnectScroll(bar, scroller, scroller);
        }
    }
    // Only the central widget's size is wanted: no pointer tracking there.
    if (auto* window = qobject_cast<QMainWindow*>(w); window && window->centralWidget())
        window->centralWidget()->installEventFilter(layer.filter);
    // The tab bar is watched so its events reach the filter, which sees it as a part of the tab
    // widget.
    if (auto* tabs = qobject_cast<QTabWidget*>(w))
        WatchPart(tabs->tabBar());
    ConnectSignals(w);
}

// Only an editable combo box has a line edit; otherwise the result is nullptr.
QWidget* EditOfComboBox(QWidget* control) {
    auto* combo = qobject_cast<QComboBox*>(control);
    return combo && combo->isEditable() ? combo->lineEdit() : nullptr;
}

// Walks up from the menu. Each menu registered in menuWindows returns its window, and unregistered
// menus are passed over. The first ancestor that is not a menu gives its top-level window. The
// result is nullptr when the chain holds only unregistered menus.
QWidget* MenuWindow(QMenu* menu) {
    for (QWidget* w = menu; w; w = w->parentWidget()) {
        if (auto* m = qobject_cast<QMenu*>(w)) {
            if (QWidget* window = Layer().menuWindows.value(m))
                return window;
            continue;
        }
        return w->window();
    }
    return nullptr;
}

// Commands reach only hooked windows, and the window receives its own record. Fire looks for an
// EVENT_ANY handler first, then for the handler stored under this command number.
void DispatchCommand(QWidget* window, int number) {
    if (!window || !IsHooked(window))
        return;
    Notify({window, EVENT_COMMAND, 0, 0, EVENT_MESSAGE_COMMAND, window}, [&](EventRecord& r) {
        r.button = 0;
        r.data1 = number;
        r.wParam = number;
    });
}

} // namespace zaruzevi
