// The dark shade over a chosen logo, offering to delete or replace it.
#pragma once

#include <QWidget>

class QPushButton;

namespace Zentho
{

class LogoWidget;

class LogoShadeFrame : public QWidget
{
    Q_OBJECT
public:
    explicit LogoShadeFrame(LogoWidget* parent);

    QPushButton* deleteButton() const { return m_pDeleteBtn; }
    QPushButton* uploadButton() const { return m_pUploadBtn; }

signals:
    void signalDelete();
    void signalUpload();

private:
    QPushButton* m_pDeleteBtn = nullptr;
    QPushButton* m_pUploadBtn = nullptr;
};

} // namespace Zentho
