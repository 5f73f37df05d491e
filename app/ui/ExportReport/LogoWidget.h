// The report logo tile: the chosen logo, or a "LOGO" placeholder with an
// upload button; over a logo a shade offers deleting or replacing it.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;
class QPushButton;

namespace Zentho
{

class LogoShadeFrame;

class LogoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogoWidget(QWidget* parent = nullptr);

    // Shows a logo scaled into the tile; a null picture changes nothing.
    void setLogo(const QPixmap& logo);
    // Stores the path, then shows the picture loaded from it.
    void setLogoPath(const QString& path);
    QString logoPath() const { return m_logoPath; }
    // The logo as drawn, already scaled; null without one.
    QPixmap logo() const { return m_logo; }
    LogoShadeFrame* shade() const { return m_pShade; }

signals:
    void signalUpload();
    void signalDelete();

public slots:
    void onMouseEnter();
    void onMouseLeave();
    void onDelete();
    void onUpload();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setPlaceholderVisible(bool visible);

    QPixmap m_logo;
    QString m_logoPath;
    LogoShadeFrame* m_pShade = nullptr;
    QLabel* m_pLogoLabel = nullptr;
    QLabel* m_pLabel = nullptr;
    QPushButton* m_pUploadBtn = nullptr;
};

} // namespace Zentho
