// The larger preview of a report picture, shown while the pointer rests on
// its row.
#pragma once

#include <QWidget>

namespace Velkit
{
class CLabel;
}

namespace Zentho
{

class ShowThumbnailWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ShowThumbnailWidget(QWidget* parent = nullptr);

    void setPicture(const QString& path);
    Velkit::CLabel* nameLabel() const { return m_pPicNameLabel; }
    Velkit::CLabel* pictureLabel() const { return m_pPcitureLabel; }

protected:
    void leaveEvent(QEvent* event) override;

private:
    Velkit::CLabel* m_pPicNameLabel = nullptr;
    Velkit::CLabel* m_pPcitureLabel = nullptr;
};

} // namespace Zentho
