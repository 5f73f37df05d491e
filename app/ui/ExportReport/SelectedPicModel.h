// The chosen report pictures in report order: column 0 the picture (name,
// path in role 1257, id in role 1258), column 1 its delete icon. A row is
// moved by dragging it onto another row of the same list.
#pragma once

#include "CStandardItemModel.h"

#include <QList>

namespace Zentho
{

class SelectedPicModel : public Velkit::CStandardItemModel
{
    Q_OBJECT
public:
    enum Role { PathRole = 1257, IdRole = 1258 };

    explicit SelectedPicModel(QObject* parent = nullptr);

    // Role 1258 of column 0 of every row, top to bottom.
    QList<int> pictureIds() const;
    // Role 1257 of column 0 of every row, top to bottom.
    QStringList picturePaths() const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) const override;
    bool dropMimeData(
        const QMimeData* data, Qt::DropAction action, int row, int column, const QModelIndex& parent) override;

private:
    // The dragged row when the data came from this model and names a row of
    // it; -1 otherwise.
    int sourceRow(const QMimeData* data) const;
};

} // namespace Zentho
