// One 60 x 60 thumbnail with its check box: a cell of the picture choice.
#pragma once

#include <QWidget>

// A selectable thumbnail that carries the path and id of its picture. The owner calls
// setPicture(), listens to selectOnePic() and can drive the check box through setChecked() or
// onSelectAll().
class QCheckBox;
class QLabel;

namespace Zentho
{

class PicSelectWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PicSelectWidget(QWidget* parent = nullptr);

    void setPicture(const QString& path, int id);
    bool isChecked() const;
    void setChecked(bool checked);
    int pictureId() const { return m_pictureId; }
    QString picturePath() const { return m_picturePath; }
    QCheckBox* checkBox() const { return m_pCheckBox; }
    QWidget* pictureWidget() const { return m_pWidget; }

signals:
    void selectOnePic(int state);

public slots:
    void onSelectPic(int state);
    void onSelectAll(int state);

private:
    QWidget* m_pWidget = nullptr;
    QCheckBox* m_pCheckBox = nullptr;
    QLabel* m_pPicture = nullptr;
    QString m_picturePath;
    // Stays -1 until setPicture() is called, which marks a cell without a picture.
    int m_pictureId = -1;
};

} // namespace Zentho
