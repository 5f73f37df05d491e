// The control library's start-up services: its resource sheet, the text
// codec and locale its widgets format with, and the default texts of its
// modal tip dialog (CModalTipDialog::setConstStrings). Every kept value has
// a getter for the widgets.
#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include "CModalTipDialog.h"

class QTextCodec;

namespace Velkit
{

// Registers the binary resource file and adds the control library's style
// sheet to `styleSheet`: appended when `replaceSheet` is false, in place of
// the text when it is true. A file that cannot be registered answers false
// and leaves the text as it was.
bool InitResource(const QString& resourceFile, QString& styleSheet, bool replaceSheet);

void InitGuiTextCodec(QTextCodec* codec);
QTextCodec* guiTextCodec();

void InitGuiLocale(const QLocale& locale);
QLocale guiLocale();

} // namespace Velkit
