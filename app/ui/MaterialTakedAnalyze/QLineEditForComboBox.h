// The read-only text of a check-box combo box: a press opens the list
// instead of placing a cursor.
#pragma once

#include <QLineEdit>

namespace Zentho
{

class QLineEditForComboBox : public QLineEdit
{
    Q_OBJECT
public:
    // Built without a parent: the combo box adopts it with setLineEdit.
    explicit QLineEditForComboBox(QWidget* parent = nullptr);

signals:
    void signalMoursePressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

} // namespace Zentho
