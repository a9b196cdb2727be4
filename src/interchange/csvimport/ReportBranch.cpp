/*
 * Holds the per-type settings of an import pass as plain data and derives from them the path to
 * propose for the following report. The default-constructed branch means no tables, no texts and
 * all switches off, so each case sets just what differs from that. The path comes from the
 * branch's from and to texts alone; the disk is not consulted.
 */
#include "interchange/csvimport/ReportBranch.h"

ReportBranch ReportBranchOf(ReportType type)
{
    // Each report proposes the next one in the order the instructions give: Session-Detail, Passings,
    // Sections, Results-Detail, then Apply.
    ReportBranch branch;
    switch (type) {
    case ReportType::Sections:
        branch.emptiedTables = {QStringLiteral("SessionLog"), QStringLiteral("SectionLog")};
        branch.progressPrefix = QStringLiteral("Processing Sections-RawData Report ");
        branch.closingCaption =
            QStringLiteral("Sections-Detail Report processed. Process Results-Detail next.");
        branch.nextDialogTitle = QStringLiteral("Load Results-Detail file");
        branch.nextFileFrom = QStringLiteral("Sections-RawData");
        branch.nextFileTo = QStringLiteral("Results-Detail");
        break;
    case ReportType::Passings:
        branch.emptiedTables = {QStringLiteral("LineCrossingLog")};
        branch.splitCheck = true;
        branch.progressPrefix = QStringLiteral("Processing Passings-Detail Report ");
        branch.closingCaption =
            QStringLiteral("Passings-Detail Report processed. Process Sections-Detail next.");
        branch.nextDialogTitle = QStringLiteral("Load Sections-Detail file");
        branch.nextFileFrom = QStringLiteral("Passings-RawData");
        branch.nextFileTo = QStringLiteral("Sections-RawData");
        break;
    // No progress prefix and no emptied tables are set here, so this pass shows no percentage and
    // leaves existing rows alone.
    case ReportType::SessionDetail:
        branch.closingCaption =
            QStringLiteral("Session-Detail Report processed. Process Passings-Detail next.");
        branch.nextDialogTitle = QStringLiteral("Load Passings-Detail file");
        branch.nextFileFrom = QStringLiteral("Session-Detail");
        branch.nextFileTo = QStringLiteral("Passings-RawData");
        branch.enablesApply = true;
        break;
    case ReportType::ResultsDetail:
        branch.splitCheck = true;
        branch.progressPrefix = QStringLiteral("Processing Results-Detail Report ");
        branch.closingCaption = QStringLiteral("Results-Detail Report processed. Apply Import next.");
        // The next report is the next session's first.
        branch.nextDialogTitle = QStringLiteral("Load Session-Detail file");
        branch.enablesApply = true;
        branch.focusesApply = true;
        break;
    // An unrecognised type gets the defaults, which ask for nothing.
    case ReportType::Unknown:
        break;
    }
    return branch;
}

QString SuggestedNextFile(const ReportBranch &branch, const QString &path)
{
    // Without this test the search for an empty text would match at index 0 and the unchanged path
    // would come back instead of an empty one.
    if (branch.nextFileFrom.isEmpty())
        return {};
    QString next = path;
    // For a Passings branch, "Passings-RawData.csv" becomes "Sections-RawData.csv". A path that
    // lacks the text is returned as it was given.
    const qsizetype at = next.indexOf(branch.nextFileFrom);
    if (at >= 0)
        next.replace(at, branch.nextFileFrom.size(), branch.nextFileTo);
    return next;
}
