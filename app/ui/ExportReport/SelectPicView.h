// The table of a report picture list; resting the pointer on a picture for
// 1.5 s shows its larger preview below the pointer.
#pragma once

#include "CTableView.h"

#include <QPersistentModelIndex>
#include <QPoint>

class QTimer;

namespace Zentho
{

class ShowThumbnailWidget;

class SelectPicView : public Velkit::CTableView
{
    Q_OBJECT
public:
    explicit SelectPicView(QWidget* parent = nullptr);
    ~SelectPicView() override;

    ShowThumbnailWidget* preview() const { return m_pPreview; }
    QTimer* hoverTimer() const { return m_pTimer; }
    QPoint popupPosition() const { return m_popupPosition; }

public slots:
    void onShowThumbnail();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPersistentModelIndex m_hoverIndex;
    QTimer* m_pTimer = nullptr;
    ShowThumbnailWidget* m_pPreview = nullptr;
    QPoint m_popupPosition;
};

} // namespace Zentho
