#pragma once
#include "components/Component.h"
#include <QString>
#include <QStringList>
#include <memory>

namespace components {

// Creates the hospital-system objects by ProgID, as the workstation's registry would.
class ComponentFactory {
public:
    virtual ~ComponentFactory() = default;
    // Throws error 429 "ActiveX component can't create object" for a ProgID it does not know.
    virtual std::shared_ptr<Component> create(const QString& progId);
};

ComponentFactory& factory();
// Installs another factory (nullptr restores the desk's own). The caller keeps ownership.
void setFactory(ComponentFactory* f);

inline std::shared_ptr<Component> CreateObject(const QString& progId) { return factory().create(progId); }

} // namespace components
