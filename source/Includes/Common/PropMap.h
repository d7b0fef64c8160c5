// Named integers per control, so that a handler finds its window's data from the control it is
// given (an editor stores its record under "sNotelEditor", for instance). Names are exact and
// case-sensitive; the store never owns what a value points to. When a control is destroyed its
// entries go with it, so a control created later at the same address starts with none.
#pragma once

#include <QString>
#include <cstdint>

class QObject;

// Stores `value` under `name` for `id`; returns 0. A null id stores nothing.
int SetControlProperty(const QObject* id, const QString& name, intptr_t value);
// The value stored under `name` for `id`, 0 when there is none.
intptr_t GetControlProperty(const QObject* id, const QString& name);
// Deletes `name` for `id`; nothing happens when `id` has no entries.
void RemoveControlProperty(const QObject* id, const QString& name);
// Deletes every entry of every control.
void ResetControlProperties();
