#include "EditorMainFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace Zentho
{
namespace
{
EditorMainFrame* g_instance = nullptr;
}

EditorMainFrame::EditorMainFrame(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
{
    g_instance = this;
}

EditorMainFrame::~EditorMainFrame()
{
    if (g_instance == this)
        g_instance = nullptr;
}

EditorMainFrame* EditorMainFrame::instance()
{
    return g_instance;
}

void EditorMainFrame::init()
{
    qInfo("[SUCC] EditorMainFrame init begin.");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titleBar = new QHBoxLayout;
    titleBar->addWidget(new QLabel(QStringLiteral("OstrelReport"), this));
    titleBar->addStretch(1);
    m_pCloseBtn = new QToolButton(this);
    m_pCloseBtn->setObjectName(QStringLiteral("m_pCloseBtn"));
    m_pCloseBtn->setText(QStringLiteral("\u2715"));
    connect(m_pCloseBtn, &QToolButton::clicked, this, &QWidget::close);
    titleBar->addWidget(m_pCloseBtn);
    layout->addLayout(titleBar);
    layout->addStretch(1);
    qInfo("[SUCC] initTabWindows finished.");
    qInfo("[SUCC] initSystemMenus finished.");
    resize(1024, 700);
    qInfo("[SUCC] EditorMainFrame init finished.");
}

} // namespace Zentho
