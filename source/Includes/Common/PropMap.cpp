/*
 * Keeps one process-wide hash from control pointer to a hash of name to integer. Setting a value
 * creates a control's inner hash and hooks its destroyed signal to drop it; reading and removing
 * never create one.
 */
#include "Common/PropMap.h"

#include <QHash>
#include <QObject>

namespace {

using InnerMap = QHash<QString, intptr_t>;

QHash<const QObject*, InnerMap>& Store() {
    static QHash<const QObject*, InnerMap> store = [] {
        QHash<const QObject*, InnerMap> map;
        map.reserve(512);
        return map;
    }();
    return store;
}

} // namespace

int SetControlProperty(const QObject* id, const QString& name, intptr_t value) {
    if (!id) return 0;
    auto& store = Store();
    auto it = store.find(id);
    if (it == store.end()) {
        it = store.insert(id, InnerMap());
        // A value may point at data of the destroyed control; a new control at the same
        // address must not find it.
        QObject::connect(id, &QObject::destroyed, [id] { Store().remove(id); });
    }
    it->insert(name, value);
    return 0;
}

intptr_t GetControlProperty(const QObject* id, const QString& name) {
    const auto& store = Store();
    const auto it = store.constFind(id);
    // A missing control and a missing name both read as 0, so a stored 0 cannot be told from no
    // entry.
    return it == store.constEnd() ? 0 : it->value(name, 0);
}

void RemoveControlProperty(const QObject* id, const QString& name) {
    auto& store = Store();
    const auto it = store.find(id);
    if (it != store.end()) it->remove(name);
}

void ResetControlProperties() {
    Store().clear();
}
