// The "Add" button of a report picture list: it opens the choice among the
// open pictures (source 1) or a file dialog (source 0) and reports the
// result by a signal.
#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace Velkit
{
class CPushButton;
}

namespace Zentho
{

class AddPicturesWidget : public QWidget
{
    Q_OBJECT
public:
    enum PictureSource { FileSource = 0, WorkingSetSource = 1 };

    explicit AddPicturesWidget(QWidget* parent = nullptr);

    void setOfferedIds(const QList<int>& ids) { m_offeredIds = ids; }
    void setCheckedIds(const QList<int>& ids) { m_checkedIds = ids; }
    void setPictureSource(int source) { m_pictureSource = source; }
    QList<int> offeredIds() const { return m_offeredIds; }
    QList<int> checkedIds() const { return m_checkedIds; }
    int pictureSource() const { return m_pictureSource; }
    Velkit::CPushButton* addButton() const { return m_pAddPicturesBtn; }

signals:
    void hasCheckedPictures(QStringList paths);
    void hasCheckedPictures(QList<int> ids);

public slots:
    void onAddPicture();

private:
    Velkit::CPushButton* m_pAddPicturesBtn = nullptr;
    QList<int> m_offeredIds;
    QList<int> m_checkedIds;
    int m_pictureSource = WorkingSetSource;
};

} // namespace Zentho
