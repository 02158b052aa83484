#pragma once
// The report a window handed to the report window, as a test sees it.
#include "platform/ModalDisplay.h"
#include "printing/frmView.h"
#include "reportengine/Report.h"
#include "reportengine/Rendering.h"
#include <QHash>
#include <QString>

namespace testsupport {

struct Previewed {
    int shown = 0;
    QHash<QString, QString> parameters;
    QString text;
};

// Every showing of the report window records the report's parameters and rendered text and
// closes the window with the given result.
inline void previewInto(Previewed& seen, int result = 1)
{
    platform::setModalHandler("frmView", [&seen, result](QDialog& d) {
        auto& view = static_cast<frmView&>(d);
        ++seen.shown;
        const std::shared_ptr<reportengine::Report> report = view.shownReport() ? view.shownReport() : view.pubReport();
        if (!report)
            return 0;
        for (const reportengine::ParameterField& f : report->parameterFields())
            seen.parameters.insert(f.name(), f.currentValue().toString());
        for (const reportengine::Page& page : report->render().pages)
            seen.text += page.plainText();
        return result;
    });
}

} // namespace testsupport
