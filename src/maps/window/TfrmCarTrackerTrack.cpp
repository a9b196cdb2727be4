// The track map's track and car commands: the outline drawn, the control lines, and the cars singled out.
#include "common/DataFolder.h"
#include "common/ProgramEnvironment.h"
#include "common/ZipArchive.h"
#include "mainwindow/TfrmMain.h"
#include "maps/CircleTrack.h"
#include "maps/window/HideCarAnswer.h"
#include "maps/window/TfrmCarTracker.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/Stints.h"
#include "session/TeamCar.h"
#include "session/TrackModel.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/MapPoints.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace {

// Zeroes the X and Y of the entries in all three lists, so that places belonging to one outline
// are not carried over to the next.
void resetSectionLabels()
{
    for (DynArray<TSectionData> *list : {&Track.SectionList, &Track.SpeedTraps, &Track.SSectionList})
        for (TSectionData &section : *list) {
            section.X = 0;
            section.Y = 0;
        }
}

// Loads the file into the window, once more after a failure; false with the map file name cleared when
// both attempts failed.
bool loadWithRetry(TfrmCarTracker &window, const QString &fileName)
{
    Dialogs &dialogs = Dialogs::current();
    if (window.LoadMapFile(fileName) == MapLoadResult::Loaded)
        return true;
    dialogs.showMessage(QStringLiteral("Could not get map file:") + fileName + QStringLiteral(", retrying."));
    if (window.LoadMapFile(fileName) == MapLoadResult::Loaded)
        return true;
    dialogs.showMessage(QStringLiteral("Could not get map file:") + fileName + QStringLiteral(", failed."));
    // ReadMapSettings compares this name to decide whether a map is already shown, so a file that
    // failed must not stay in it.
    MapFileName.clear();
    return false;
}

// Judges by the entry names alone, ignoring case: MAP.CSV counts as well as map.csv.
bool holdsCsv(const QString &archive)
{
    for (const QString &entry : ZipArchive::entryNames(archive))
        if (entry.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// Builds the circle outline from the track length and lays the window out again. This happens
// whether the check was set or removed; the check only decides which outline is drawn.
void TfrmCarTracker::setCircleTrack()
{
    const bool circle = checked(QStringLiteral("mnuCircleTrack"));
    if (QAction *item = menuItem(QStringLiteral("mnuCounterClockwise")))
        item->setVisible(circle);
    // The circle is computed from the length, so a length of 0 has to be asked for first. The
    // prompt and the conversion follow the same Metric flag, so an answer of 1.000 is taken as one
    // kilometre or one mile accordingly.
    if (Track.TrackLength == 0) {
        const QString prompt = DisplaySessionInfo.Metric ? QStringLiteral("Track length in km")
                                                         : QStringLiteral("Track length in miles");
        Track.TrackLength =
            CircleTrackLengthAnswer(Dialogs::current().inputBox(QStringLiteral("Track length in miles"),
                                                                prompt, QStringLiteral("1.000")),
                                    DisplaySessionInfo.Metric);
    }
    CircleOutline outline = CircleTrack(Track.TrackLength);
    CircleTrackPoints = std::move(outline.track);
    CirclePitPoints = std::move(outline.pit);
    // Label places from the map's outline have no meaning on the circle.
    if (circle)
        resetSectionLabels();
    // The window draws the outline the check names from its next layout on, the circle's or the map's.
    FormResize();
}

// Asks until a usable file is picked, loads it, records it in the settings file and passes it on
// to the primary map. Cancelling keeps the current map, although a folder picked in an earlier
// round has already been stored.
void TfrmCarTracker::LoadMap()
{
    Dialogs &dialogs = Dialogs::current();
    QString fileName;
    for (;;) {
        // The data folder serves when the maps folder does not exist.
        const QString folder = QDir(MapsFolder).exists() ? MapsFolder : DataFolder;
        QString proposed = MapFileName;
        // MapFileName may name just the folder; then map.csv inside it is proposed. A file that
        // does not exist is not proposed at all.
        if (QFileInfo(proposed) == QFileInfo(MapsFolder))
            proposed = QDir(MapsFolder).filePath(QStringLiteral("map.csv"));
        if (!QFileInfo::exists(proposed))
            proposed.clear();
        const std::optional<QString> chosen = dialogs.openFile(
            {QStringLiteral("Load Track Map"), QStringLiteral("Map File|*.csv;*.zip|All Files|*.*"), folder,
             proposed, QString()});
        if (!chosen)
            return;
        fileName = *chosen;
        // Remembered before the archive is checked, so after an unusable one the dialog opens
        // again in the same folder.
        MapsFolder = QFileInfo(fileName).absolutePath();
        IniFile registry(ProgramEnvironment::fromApplication().registryFileName(), IniFile::Mode::InMemory);
        registry.writeString(QStringLiteral("Application"), QStringLiteral("MapPath"), MapsFolder);
        if (!registry.flush())
            LogFile().writeError(key() + QStringLiteral(".LoadMap"), registry.errorString());
        // An archive without an outline: the user picks again.
        if (!fileName.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) || holdsCsv(fileName))
            break;
    }

    MapFileName = fileName;
    // The old map's information and label places go before the load, not after it, so that
    // whatever the load sets is kept.
    CustomTrackInfo.clear();
    resetSectionLabels();
    // After two failures MapFileName is empty. Leaving here keeps that empty name out of the
    // settings file and does not touch the primary.
    if (!loadWithRetry(*this, fileName))
        return;
    if (!SettingsFileBase.isEmpty()) {
        IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
        // Name and folder are stored apart: /maps/oval.csv becomes filename oval.csv and Path
        // /maps.
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("filename"),
                             QFileInfo(MapFileName).fileName());
        settings.writeString(QStringLiteral("TrackMap"), QStringLiteral("Path"), MapsFolder);
        if (!settings.flush())
            LogFile().writeError(key() + QStringLiteral(".LoadMap"), settings.errorString());
    }
    // The primary keeps the shared track state: an extra map's load is the primary's too.
    if (!isPrimary())
        if (auto *primary = qobject_cast<TfrmCarTracker *>(m_main.programWindow(PrimaryKey))) {
            // The primary loads the file with the same single retry and messages. If no primary
            // window is found, only this map shows it.
            loadWithRetry(*primary, MapFileName);
            primary->FormResize();
        }
    FormResize();
}

// Asks for both control lines, shows and saves them, and builds the track sections last, once
// Track holds both new values.
void TfrmCarTracker::SetSF()
{
    Dialogs &dialogs = Dialogs::current();
    Track.ControlLine = dialogs.inputBox(QStringLiteral("Set Track Control Line"), QStringLiteral("S/F Line"),
                                         Track.ControlLine);
    Track.PitControlLine = dialogs.inputBox(QStringLiteral("Set Pit Control Line"),
                                            QStringLiteral("Pit S/F Line"), Track.PitControlLine);
    m_definition.setSfCaption = QStringLiteral("Set SF (%1/%2)").arg(Track.ControlLine, Track.PitControlLine);
    menuItem(QStringLiteral("mnuSetSF"))->setText(m_definition.setSfCaption);
    // A hook that is not set is logged just like a failed save. The sections are rebuilt in either
    // case, so the new lines apply to the running session.
    if (const auto &save = MapHooks().saveTrackDefinition; !save || !save())
        LogFile().writeLine(
            QStringLiteral("The control lines could not be written to the track definition."));
    BuildTrackSections(Track);
}

// The answer may list several cars separated by commas. The first is the team car: "12, 7" follows
// both but makes 12 the team car.
void TfrmCarTracker::setTeamCar()
{
    FollowedCars = Dialogs::current().inputBox(QStringLiteral("Set Team Car"),
                                               QStringLiteral("Enter Car Number"), FollowedCars);
    if (FollowedCars.isEmpty()) {
        // Only the number is cleared; the other fields of TeamCar keep their values.
        TeamCar.CarNumber.clear();
    } else {
        // A car not seen yet is added, so the team car can be set before it runs.
        const qint32 index = FindCompetitor(FollowedCars.section(u',', 0, 0).trimmed(), -1, true);
        if (DisplayCompetitors.isValidIndex(index))
            TeamCar = DisplayCompetitors[index];
    }
    m_main.setTeamCar(false);
}

// Goes through the numbers in the answer and either hides the car or asks for another status,
// depending on the one it has.
void TfrmCarTracker::HideCar()
{
    Dialogs &dialogs = Dialogs::current();
    const std::optional<QString> answer =
        dialogs.input(QStringLiteral("Hide Competitor"), QStringLiteral("Hide Competitor"), QString());
    if (!answer)
        return;
    for (const QString &number : HideCarNumbers(*answer)) {
        const qint32 index = FindCompetitor(number, -1, true);
        if (!DisplayCompetitors.isValidIndex(index))
            continue;
        TCompetitorInfo &car = DisplayCompetitors[index];
        // A status that has a hidden form is replaced by it without a question. For others the
        // user is asked, with Active proposed, and cancelling keeps the status.
        if (const std::optional<QString> hidden = HiddenStatus(car.Status)) {
            // The stint is ended while the old status can still be read; after the assignment
            // below, this test would no longer see that the car was active.
            if (car.Status == u"Active")
                EndStint(car, car.ElapsedTime);
            car.Status = *hidden;
        } else if (const std::optional<QString> status = dialogs.input(
                       QStringLiteral("Change Car Status"),
                       QStringLiteral("Change Car Satus (") + car.Status + u')', QStringLiteral("Active"))) {
            car.Status = *status;
        }
    }
}

// The menu item has already changed its check when this runs, so a set check means the comparison
// was just switched on and the two numbers are needed. Switching it off asks nothing.
void TfrmCarTracker::mnuCompare2CarsClick()
{
    // Stopped so that the display timer does not fire while only one of the two numbers has been
    // entered.
    DisplayTimer.setEnabled(false);
    if (checked(QStringLiteral("mnuCompare2Cars"))) {
        Dialogs &dialogs = Dialogs::current();
        Settings.RegNr1 =
            dialogs.inputBox(QStringLiteral("Compare 2 Cars"), QStringLiteral("Car 1"), Settings.RegNr1);
        Settings.RegNr2 =
            dialogs.inputBox(QStringLiteral("Compare 2 Cars"), QStringLiteral("Car 2"), Settings.RegNr2);
        menuItem(QStringLiteral("mnuCompare2Cars"))
            ->setText(QStringLiteral("Compare 2 Cars [%1 vs %2]").arg(Settings.RegNr1, Settings.RegNr2));
    }
    // Needed both ways, since the old background belongs to the display before the switch.
    DiscardBackground();
    DisplayTimer.setEnabled(true);
}

// Asks for a car and its lap, then for the second car and its lap. A blank car number ends the
// questions and takes the check away.
void TfrmCarTracker::Compare2Laps()
{
    // A click on a checked item has just removed its check. Setting it again makes that click a
    // new round of questions instead of switching the comparison off.
    QAction *item = menuItem(QStringLiteral("mnuCompare2Laps"));
    if (!item->isChecked())
        item->setChecked(true);
    DisplayTimer.setEnabled(false);
    Dialogs &dialogs = Dialogs::current();
    const QString title = QStringLiteral("Compare 2 Laps");
    // Takes the lap by reference, so the answer goes straight into LapCode1 or LapCode2. An empty
    // code proposes OPT, and an answer such as " bl " is stored as BL.
    const auto askLap = [&](const QString &car, QString &lap) {
        if (lap.isEmpty())
            lap = QStringLiteral("OPT");
        lap = dialogs
                  .inputBox(
                      title,
                      QStringLiteral("Enter Lap to compare (use BL=BestLap, OPT=Optimal Lap, RL=Best Rolling "
                                     "Lap, CL=CurrentLap, LL=LastLap) for #") +
                          car,
                      lap)
                  .trimmed()
                  .toUpper();
    };
    Settings.RegNr1 =
        dialogs
            .inputBox(title,
                      QStringLiteral("Enter CarNr of first car. P1=P1, X=Session Optimal. Blank to abort."),
                      Settings.RegNr1)
            .trimmed();
    if (!Settings.RegNr1.isEmpty()) {
        askLap(Settings.RegNr1, LapCode1);
        Settings.RegNr2 =
            dialogs
                .inputBox(title,
                          QStringLiteral("Enter CarNr of 2nd car. P1=P1, X=Session Optimal. Blank to abort."),
                          Settings.RegNr2)
                .trimmed();
        if (!Settings.RegNr2.isEmpty())
            askLap(Settings.RegNr2, LapCode2);
    }
    // Also true when only the second car was left blank; the first car and its lap code then keep
    // their new values.
    if (Settings.RegNr1.isEmpty() || Settings.RegNr2.isEmpty())
        item->setChecked(false);
    // Done after an abort as well, so that the map is redrawn without the comparison.
    RebuildBackground = true;
    DrawMap();
    DisplayTimer.setEnabled(true);
}
