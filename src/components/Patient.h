#pragma once
#include "components/Component.h"

namespace Tobrin {

// The patient component: admission records and the work-queue lists.
class Patient : public components::DatabaseComponent {
public:
    virtual bool InitConnect(QString& connectionString) { return InitConnection(connectionString); }
};

} // namespace Tobrin
