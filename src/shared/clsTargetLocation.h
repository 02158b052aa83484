#pragma once
// The stock location a posting is charged to, chosen from what the clerk typed in a
// target-location box. Each check uses a fresh record.
#include <QString>

namespace db { class Connection; }

class clsTargetLocation {
public:
    // Held and released with the record; the look-ups use the session's connection.
    void setActiveConnection(db::Connection* connection) { m_activeConnection = connection; }
    // Takes the location with that id; 0 empties the record. False when there is no such
    // location (the record is then empty) or the look-up failed.
    bool LoadLocation(short id);
    QString Location() const { return m_location; }
    void setLocation(const QString& v) { m_location = v; }
    short LocationID() const { return m_locationId; }
    void setLocationID(short v) { m_locationId = v; }
    // Finds the location the text names, through the location look-up when it names none
    // or several; False when the clerk chose nothing or the chosen location is unknown.
    bool SearchLocation(const QString& text);

private:
    void clear();
    db::Connection* m_activeConnection = nullptr;
    QString m_location;
    short m_locationId = 0;
};
