/*
 * Tests the per-control integer property store. SetControlProperty keeps an intptr_t under a
 * control pointer and an exact, case-sensitive name, and GetControlProperty reads it back or
 * returns 0 when nothing is stored. RemoveControlProperty deletes a single name. A null control
 * stores nothing, and a control built at the address of a destroyed one must start with no values.
 */
#include "Common/PropMap.h"
#include "support/FakePlatform.h"

#include <QWidget>
#include <new>

namespace {

class PropMapTest : public QuillmarkTest {};

TEST_F(PropMapTest, ValuesAreKeptPerControlAndExactName) {
    QWidget a;
    QWidget b;
    EXPECT_EQ(SetControlProperty(&a, QStringLiteral("sNotelEditor"), 4711), 0);
    SetControlProperty(&b, QStringLiteral("sNotelEditor"), -3);
    // 1 << 40 does not fit in 32 bits, so reading it back shows that the store keeps the full
    // pointer-sized width.
    SetControlProperty(&a, QStringLiteral("_scrollerProp"), intptr_t(1) << 40);

    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("sNotelEditor")), 4711);
    EXPECT_EQ(GetControlProperty(&b, QStringLiteral("sNotelEditor")), -3);
    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("_scrollerProp")), intptr_t(1) << 40)
        << "a pointer-sized value survives";
    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("snoteleditor")), 0) << "names are exact";

    SetControlProperty(&a, QStringLiteral("sNotelEditor"), 5);
    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("sNotelEditor")), 5) << "set replaces";
}

TEST_F(PropMapTest, MissingNamesAndControlsReadZero) {
    QWidget a;
    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("never set")), 0);
    EXPECT_EQ(GetControlProperty(nullptr, QStringLiteral("never set")), 0);
    SetControlProperty(nullptr, QStringLiteral("x"), 9);
    // The set on a null control is ignored, so this read still yields the missing-value 0.
    EXPECT_EQ(GetControlProperty(nullptr, QStringLiteral("x")), 0) << "no control, nothing stored";
}

TEST_F(PropMapTest, RemoveDeletesOnlyThatName) {
    QWidget a;
    QWidget unknown;
    SetControlProperty(&a, QStringLiteral("one"), 1);
    SetControlProperty(&a, QStringLiteral("two"), 2);
    RemoveControlProperty(&a, QStringLiteral("one"));
    RemoveControlProperty(&unknown, QStringLiteral("one")); // nothing stored: nothing happens
    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("one")), 0);
    EXPECT_EQ(GetControlProperty(&a, QStringLiteral("two")), 2);
}

TEST_F(PropMapTest, AControlAtTheAddressOfADestroyedOneStartsEmpty) {
    // The buffer is aligned and sized for a QWidget so that two widgets can be built one after the
    // other at the same address.
    alignas(QWidget) unsigned char storage[sizeof(QWidget)];
    auto* first = new (storage) QWidget;
    SetControlProperty(first, QStringLiteral("sNotelEditor"), 1234);
    first->~QWidget();
    auto* second = new (storage) QWidget;
    // This confirms that the second widget really reuses the address, so the zero read below shows
    // that values stored for the destroyed control are not carried over to a new one there.
    EXPECT_EQ(static_cast<void*>(second), static_cast<void*>(storage));
    EXPECT_EQ(GetControlProperty(second, QStringLiteral("sNotelEditor")), 0);
    second->~QWidget();
}

} // namespace
