/*
 * Turns typed text into a stock location: the look-up form yields an id as text, which is narrowed
 * to 16 bits and loaded from the location table into the record.
 */
#include "shared/clsTargetLocation.h"
#include "db/Connection.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "shared/Numbers.h"
#include "shared/frmLookup.h"
#include "shared/mdlMain.h"
#include <limits>

namespace {
// The chosen id as a 16-bit whole number, rounded as the conversion does.
short toShortId(const QString& text)
{
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The range is tested before
    // narrowing, since 40000 would otherwise wrap to -25536.
    const long long id = numbers::roundHalfEven(numbers::numberAtStart(text));
    if (id < std::numeric_limits<short>::min() || id > std::numeric_limits<short>::max())
        throw platform::AppError(6, platform::kProjectName, "Overflow");
    return short(id);
}
} // namespace

void clsTargetLocation::clear()
{
    m_locationId = 0;
    m_location.clear();
}

bool clsTargetLocation::SearchLocation(const QString& text)
{
    frmLookup& lookup = frmLookup::defaultInstance();
    lookup.setSearchString(text);
    lookup.setLookupType(1);
    lookup.Load();
    // An exact match fills the shared result without showing the form.
    if (lookup.blnExactMatch) {
        modLookup::LookupResult = lookup.SearchString();
        lookup.Unload();
    } else {
        platform::showModal(lookup);
    }
    if (modLookup::LookupResult.isEmpty())
        return false;
    return LoadLocation(toShortId(modLookup::LookupResult));
}

bool clsTargetLocation::LoadLocation(short id)
{
    // Also answers id 0 on a record whose id is 0, so the branch below runs only when another id
    // was held.
    if (id == m_locationId)
        return true;
    if (id == 0) {
        clear();
        return true;
    }
    try {
        db::Recordset rs = mdlMain::conn().query("SELECT * FROM tbInvLocation WHERE LocationID = ?", {QString::number(id)});
        if (rs.isEmpty()) {
            clear();
            return false;
        }
        m_locationId = toShortId(rs.text("LocationID"));
        m_location = rs.text("Location");
        return true;
    } catch (...) {
        // A failed query leaves the held location in place, whereas an unknown id empties the
        // record.
        return false;
    }
}
