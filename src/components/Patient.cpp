#include "components/Patient.h"
#include "db/Procedures.h"

namespace Tobrin {

db::Recordset Patient::LoadDalvoCommunication(const QString& stationID, const QString& text, int option, int order,
                                              const QString& inOut, const std::optional<QString>& location)
{
    QVariantList args{stationID, text, option, order, inOut};
    if (location)
        args << *location;
    return db::openProcedure(connection(), "PharmaDalvo_LoadCommunication", args);
}

db::Recordset Patient::LoadDalvoPaidAssessment(int type)
{
    return db::openProcedure(connection(), "PharmaDalvo_LoadPaidAssessment", {type});
}

db::Recordset Patient::LoadDalvoAssessment(int type)
{
    return db::openProcedure(connection(), "PharmaDalvo_LoadAssessment", {type});
}

} // namespace Tobrin
