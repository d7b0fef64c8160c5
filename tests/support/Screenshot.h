// Pictures of what a test shows, for a person to look at: written only when the environment
// names a folder (QUILLMARK_SCREENSHOT_DIR). Top-level windows such as pop-up menus are drawn at
// their screen positions over the main window.
#pragma once

#include <QDir>
#include <QPainter>
#include <QWidget>
#include <initializer_list>

inline void SaveScreenshot(const QString& name, QWidget* base,
                           std::initializer_list<QWidget*> overlays = {}) {
    const QByteArray dir = qgetenv("QUILLMARK_SCREENSHOT_DIR");
    if (dir.isEmpty() || !base)
        return;
    QRect area = base->frameGeometry();
    for (QWidget* w : overlays)
        if (w && w->isVisible())
            area |= QRect(w->mapToGlobal(QPoint()), w->size());
    QImage canvas(area.size(), QImage::Format_RGB32);
    canvas.fill(QColor(0x30, 0x30, 0x30));
    QPainter painter(&canvas);
    painter.drawPixmap(base->mapToGlobal(QPoint()) - area.topLeft(), base->grab());
    for (QWidget* w : overlays)
        if (w && w->isVisible())
            painter.drawPixmap(w->mapToGlobal(QPoint()) - area.topLeft(), w->grab());
    painter.end();
    canvas.save(QDir(QString::fromLocal8Bit(dir)).filePath(name));
}
