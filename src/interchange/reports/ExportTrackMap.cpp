/*
 * Writes a title at the start cell, puts the painted track map on the clipboard and asks the user
 * to paste it into the sheet. The picture itself is not written by this code.
 */
#include "ExportTrackMap.h"

#include "platform/Dialogs.h"

#include <QClipboard>
#include <QGuiApplication>

ReportOutcome ExportTrackMap(ReportWorkbookLink &link, const ReportExportSettings &settings,
                             const std::function<QImage()> &paintMap)
{
    std::optional<ReportSheet> sheet =
        ReportSheet::attach(link, settings.trackMapSheet, settings.trackMapCell);
    if (!sheet)
        return ReportOutcome::NoSheet;
    // Only the guard of the frame: this export shows no captions.
    ReportExportFrame frame(link, QStringLiteral("ExportTrackMap"), {});
    if (!frame.guarded([&] {
            sheet->checkStart();
            sheet->put(sheet->start().titleRow, 0, QStringLiteral("Track Map"));
        }))
        return ReportOutcome::Failed;
    // Painted only after the title went through, so a failed write leaves the clipboard untouched.
    // It must be filled before the message asks for the paste.
    QGuiApplication::clipboard()->setImage(paintMap());
    sheet->select();
    Dialogs::current().showMessage(QStringLiteral(
        "Not yet implemented, please paste clipboard (CTRL+V) into Excel cell then close this requestor."));
    return ReportOutcome::Complete;
}
