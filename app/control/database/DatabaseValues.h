// How the library database's columns meet the program's values: a byte
// text as a bound parameter, and a column's text as bytes.
#pragma once

#include "Tabrix.h"

#include <QByteArray>

#include <string>

namespace Zentho::DatabaseValues
{

inline Tabrix::SqlValue text(const QByteArray& bytes)
{
    return Tabrix::SqlValue(bytes.toStdString());
}

inline QByteArray bytes(const std::string& value)
{
    return QByteArray::fromStdString(value);
}

} // namespace Zentho::DatabaseValues
