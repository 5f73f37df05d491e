// An icon that keeps one picture per mode, drawn scaled into whatever
// rectangle it is given.
#pragma once

#include <QIconEngine>
#include <QMap>
#include <QPixmap>

namespace Zentho
{

class CustomIconEngine : public QIconEngine
{
public:
    CustomIconEngine() = default;
    ~CustomIconEngine() override;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    // The first file given for a mode stays; size and state are not used.
    void addFile(const QString& fileName, const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;

    bool hasPixmap(QIcon::Mode mode) const { return m_pixmaps.contains(mode); }

private:
    QMap<QIcon::Mode, QPixmap> m_pixmaps;
};

} // namespace Zentho
