#include "WindowParts.h"

#include "NotelResources.h"
#include "ZaruZevi/ZaruZevi.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QStatusBar>

void AddStatusFields(QStatusBar* bar, QLabel* fields[4]) {
    const int widths[] = {90, 100, 0, 100};
    for (int i = 0; i < 4; ++i) {
        auto* field = new QLabel(bar);
        field->setObjectName(QStringLiteral("statusField%1").arg(i));
        if (widths[i] > 0) {
            field->setFixedWidth(widths[i]);
            bar->addWidget(field);
        } else {
            bar->addWidget(field, 1);
        }
        fields[i] = field;
    }
}

void AddMenuItems(QMenu* menu, QWidget* window, std::initializer_list<MenuItem> items) {
    for (const MenuItem& item : items) {
        if (item.number == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(item.text));
        action->setObjectName(QStringLiteral("menuItem%1").arg(item.number));
        if (item.icon) {
            const QImage image = GetImage(QString::fromUtf8(item.icon));
            if (!image.isNull())
                action->setIcon(QIcon(QPixmap::fromImage(image)));
        }
        SetCommandNumber(action, item.number);
        if (item.handler)
            SetEventHandler(window, EVENT_COMMAND, item.handler, item.number);
    }
}
