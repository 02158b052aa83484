#include "RefusingTrigger.h"
#include "db/Connection.h"

void refuseWrites(db::Connection& c, const QString& table, const QString& event, const QString& message)
{
    // A trigger's body cannot take bound values (SQLite's RAISE takes a literal only): the
    // message is a fixed text of the test, its quotes doubled.
    QString quoted = message;
    quoted.replace('\'', "''");
    const int dot = table.indexOf('.');
    const QString database = dot > 0 ? table.left(dot) + "." : QString();
    const QString bare = table.mid(dot + 1);
    if (c.isServer()) {
        c.execute("CREATE FUNCTION " + database + "refuse_" + bare + "() RETURNS trigger LANGUAGE plpgsql AS "
                  "$$ BEGIN RAISE EXCEPTION '" + quoted + "'; END $$");
        c.execute("CREATE TRIGGER refuse_" + bare + " BEFORE " + event + " ON " + table + " FOR EACH ROW EXECUTE FUNCTION " +
                  database + "refuse_" + bare + "()");
    } else
        c.execute("CREATE TRIGGER " + database + "refuse_" + bare + " BEFORE " + event + " ON " + bare +
                  " BEGIN SELECT RAISE(ABORT, '" + quoted + "'); END");
}
