/*
 * Hands out the password key for matching or encoding, and shows one box when a needed setting is
 * missing.
 */
#include "shared/ScramblerSettings.h"
#include "components/modEncryption.h"
#include "platform/Prompter.h"

namespace passwords {

std::optional<QString> scramblerKeyOrRefuse(bool encoding)
{
    const auto key = modEncryption::PasswordKey();
    // A check needs only the key; encoding needs the starting value too.
    if (key && (!encoding || modEncryption::StartingValue()))
        return key;
    platform::msgBox("Passwords cannot be checked: the password key of this workstation is not set. "
                     "Please contact EDP personnel for assistance.",
                     platform::BoxIcon::Critical, platform::BoxButtons::Ok, platform::kProgramTitle);
    return std::nullopt;
}

} // namespace passwords
