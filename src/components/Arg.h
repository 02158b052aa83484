#pragma once
#include <QString>
#include <QVariant>

namespace components {

// An argument of a component's positional call that the caller may leave out, so that the
// component's own default applies.
class Arg {
public:
    Arg() = default;
    Arg(const QString& v) : m_value(v), m_given(true) {}
    Arg(const char* v) : m_value(QString::fromUtf8(v)), m_given(true) {}
    Arg(double v) : m_value(v), m_given(true) {}
    Arg(int v) : m_value(v), m_given(true) {}

    bool omitted() const { return !m_given; }
    // Null when omitted.
    const QVariant& value() const { return m_value; }
    QString text() const { return m_value.toString(); }

private:
    QVariant m_value;
    bool m_given = false;
};

// The omitted argument.
inline const Arg omitted;

} // namespace components
