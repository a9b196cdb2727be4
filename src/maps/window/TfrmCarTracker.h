#pragma once

#include "common/Colors.h"
#include "mainwindow/SettingsParticipants.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "maps/MapGeometry.h"
#include "maps/MapLabels.h"
#include "maps/analysis/MapDrawingPass.h"
#include "maps/cars/GpsPlacement.h"
#include "maps/window/MapSettings.h"
#include "platform/TPulTimer.h"
#include "setup/trackdef/MapLoad.h"
#include "setup/trackdef/TrackDefinitionFile.h"

#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <functional>

class MapCanvas;
class QLabel;
class QPainter;
class QTimer;
class TfrmMain;

// "Track Map": the one window class of every map the program shows. The primary map ("frmCarTracker") owns
// the shared track state: it loads the map file and keeps the custom labels. The analysis maps ("BestLap",
// "BestSplits", "BestRollingLap") and the extra maps the user adds ("Map_0", "Map_1", ...) share its outline
// lists and keep their own transform, section labels, options and settings.
//
// Each window fits the outline into its picture at every resize (the screen lists are rebuilt only then),
// lays its labels out as data over the picture, and keeps a background image that a drawing pass renews
// only when RebuildBackground asks for it; DisplayTimer's tick is the refresh that moves the cars over it.
class TfrmCarTracker : public AnalysisWindow, public SectionSettings, public MapBackground
{
    Q_OBJECT

public:
    static const QString PrimaryKey;
    // A window made for a list gets its final name from its creator.
    static const QString ProvisionalKey;
    enum class Role { Primary, Analysis, Extra };
    static Role RoleOfKey(const QString &key);

    TfrmCarTracker(TfrmMain &main, const QString &key);
    ~TfrmCarTracker() override;

    Role role() const { return RoleOfKey(key()); }
    bool isPrimary() const { return role() == Role::Primary; }
    // The number of an extra map.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The create step once the window has its name: for the primary and analysis maps the items they start
    // with, then the window's section of the main settings; the refresh interval is 100 ms afterwards
    // whatever the settings hold.
    void FormCreate();
    // Reads the window's settings: its place, menu checks and car numbers from `section` (empty: its own
    // name), its values from [TrackMap] and (not the primary) from that section, its docking from its own
    // section. From `settings` when given, else from `fileName`, else from the main settings file. The
    // primary loads the map file the settings name.
    void ReadMapSettings(const QString &section = {}, const QString &fileName = {},
                         const IniFile *settings = nullptr);
    // Writes the window's settings into the file in memory under its own name and writes the file.
    void WriteMapSettings(IniFile &settings);
    // "Save" > "Settings": the window's settings into the main settings file, the default car colour into
    // CarColors.ini [default].
    using AnalysisWindow::SaveSettings;
    void SaveSettings();
    // "Load Settings": the window's settings from a file the user picks.
    void mnuLoadSettingsClick();
    // The window draws into `image` (its own, or the main window's map panel) from now on.
    void setTargetImage(MapCanvas *image);
    // The menu state after a check changed (`sender`, or none): item visibility, the flag picture, stay on
    // top, the program-wide "Hide Inactive", the main window's best splits reference, then a redraw.
    void UpdateMenuItems(QAction *sender);
    // Colour commands: the colour dialog preset to the colour held; cancelled, nothing changes.
    void SetBackgroundColor();
    void setTrackColor();
    void SetPitColor();
    void setLeaderColor();
    void setTeamColor();
    void SetSlowColor();
    void setLabelColor();
    void setCautionColor();
    // "Default Color" recolours the cars of the old default colour; "Reset Car Colors" (`resetAll`)
    // every car.
    void setDefaultCarColor(bool resetAll);
    // The colour an item sets and nothing more, by the item's name: a delta colour (all five for
    // "mnuSetAllDeltaColors"), the alternate tyre colour or a qualifying colour.
    void setItemColor(const QString &item);
    // Font commands.
    void SetCarFont();
    void SetMapFont();
    void SetCustomFont();
    void setTrackTemperatureFont();
    // Value commands.
    void mnuTrackWidthClick();
    void setCarTransparency();
    void mnuTransparencyClick();
    void mnuGPSCarSizeClick();
    void setGPSSpeedThreshold();
    void setFlagTransparency();
    // "Background": a picture under the map, named in [TrackMap] "BackgroundImage".
    void SetBackgroundImage();
    void ClearBackgroundImage();
    // "Save > Image": the picture shown, as PNG or BMP.
    void mnuSaveBitmapClick();
    // "Load Labels": the track definition read again.
    void LoadLabelsClick();
    void ShowLegend();
    // The window's alpha-blend value (0..255; 0 and 255 draw it opaque). Not kept in the settings.
    int WindowAlpha = 255;
    void setWindowAlpha(int alpha);
    // The flag picture's opacity ("Track Status" > "Tranparency"); not kept either.
    int FlagAlpha = 255;

    // The in-pit and announcement boxes, once a second while the window is shown.
    void UpdateCarsInPit();
    // The flag picture of the track status, when "Enable" is checked.
    void UpdateFlagImage();
    QLabel *txtCarsInPit() const { return m_txtCarsInPit; }
    QLabel *txtAnnouncements() const { return m_txtAnnouncements; }
    // "LAPPED:" on the slow colour, above the in-pit box; no pass fills it, so it stays hidden.
    QLabel *txtLappedCars() const { return m_txtLappedCars; }
    QLabel *imgFlag() const { return m_imgFlag; }
    // The transparent handle at the top left of the map that drags the flag too.
    QWidget *imgFlag2() const { return m_imgFlag2; }

    // "UnDock"/"Dock": the primary moves between its own window and the main window's map panel; another
    // map floats when docked.
    void DockMap();
    // "Hide Borders": no border when checked; docked and unchecked the dock's own title bar.
    void toggleBorders();
    void siteChanged() override;

    // The mouse over the map image: a press picks a timeline label, a drag turns, zooms or moves the map or
    // the label, a release ends it (Shift puts the labels back, Shift+Ctrl shows the GPS position).
    void imgTrackMouseDown(QPoint point, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MouseMove(QPoint point, Qt::KeyboardModifiers modifiers);
    void MouseUp(QPoint point, Qt::KeyboardModifiers modifiers);
    // A double click turns the map to the next multiple of 45 degrees.
    void imgTrackDblClick();
    // The map's own keys; true when the key was one of them.
    bool imgWTrackKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // Dragging a section or custom label: press, move, release (the label's new place is stored).
    void SelectLabel(int index, QPoint point, Qt::KeyboardModifiers modifiers);
    void MoveLabel(int index, QPoint point);
    void ReleaseLabel(int index, QPoint point);
    // Custom label commands; Edit, Delete and GPS Location act on the label whose menu was opened.
    void addCustomLabel();
    void EditCustomLabel();
    void DeleteCustomLabel();
    void mnuGPSLocationClick();
    // The track's GPS calibration over this window's outline and scale.
    GpsCalibration gpsCalibration() const;

    // Colour and size commands of the option menu.
    void SetPPSColor();
    void setPostPitSize();
    void SetEdgeWidth();
    // "Pass Around Eligible", now checked: the pass-around colour, then the outline width.
    void mnuPassAroundClick();
    void mnuSetCustomCarColorClick();

    // Fits the picture to the window, lays the labels out again (when "Auto resize" is checked), redraws and
    // starts the display timer.
    void FormResize();
    // Fits the outline into width x height (0: the picture's size) and places the labels: section and trap
    // labels on analysis and extra maps, custom labels on the primary.
    void PlaceSectionLabels(int width, int height);
    void ScaleMapToWindow(int width, int height);
    // The drawing pass: renews the background when asked (into `target` when given, else the window's own),
    // then shows it. A nested pass returns at once.
    void DrawMap(QImage *target = nullptr, int offsetX = 0, int offsetY = 0, int width = 0, int height = 0);
    // "Print": the print dialog, then the map as one titled page on the printer as the dialog left it.
    // Compared cars that are not there are reported and nothing prints. False when nothing was printed.
    bool PrintMapPage();
    // The page on any painter: the heading, the map block, the heading and the job title at the bottom.
    void PaintMapPage(QPainter &painter, QSize page, int dpi, const QString &jobTitle);
    // One map block on a page begun by the caller: the map, its title and footer; a 0 argument takes the
    // page's margin or the rest of the page. Returns the block's bottom edge.
    int DrawPrintPage(QPainter &painter, QSize page, int dpi, int left, int top, int width, int height);
    // The print pass: the background drawn onto a page in the area given.
    void DrawMapOnCanvas(QPainter &painter, int offsetX, int offsetY, int width, int height);
    // What the drawing pass reads of the window.
    MapDrawOwner drawOwner() const;

    // The outline in use: the circle while "Circle Track" is checked, else the loaded map.
    const QList<TTrackArray> &outline() const;
    const QList<TTrackArray> &pitOutline() const;
    // "Circle Track" and "Counter Clockwise": the circle outline for the track's length (asked when it has
    // none), the window laid out again.
    void setCircleTrack();
    // "Load Map": an outline file (or a zip holding one) the user picks, into this window and the primary.
    void LoadMap();
    // "Set S/F": the control line and pit control line asked, the track definition saved and the track
    // rebuilt.
    void SetSF();
    // "Highlight Car": the followed cars asked; every window follows the team car.
    void setTeamCar();
    // "Hide Car": cars taken off the map (their status in parentheses), or a hidden car's status asked.
    void HideCar();
    // "Compare 2 cars": the two cars the analysis display types compare.
    void mnuCompare2CarsClick();
    // "Compare 2 Laps": two cars and a lap code for each.
    void Compare2Laps();

    // "Refresh (n ms)" on its item and the display timer's period.
    void applyRefreshInterval();
    // "Validate Trackmap": asks the new control line and pit control line labels and sets them.
    void mnuValidateTrackmapClick();
    // "Test": the two label reports.
    void mnuTestClick();
    // "Clear Custom Labels": removes them all, or sets their number, asking each new label's text.
    void ClearCustomLabels();
    void CopytoClipboard();
    // A double click on the in-pit box copies its text.
    void textToClipBoard();
    // "Font" of a custom label's menu: the font of the label whose menu was opened.
    void SetIndividualCustomFont();
    // "> Post Pit Settings": the post-pit car dialog, when the program has one.
    void OpenPostPitSettings();
    // Drops the background and draws the map afresh.
    void DiscardBackground();

    // One refresh: the map from its cached background, every car where it is estimated to be now, the GPS
    // overlay and the caption, shown at once.
    void refreshmap();
    // "Set Caution Speed", "> Minimum Spacing", "Smoothing".
    void SetCautionSpeed();
    void SetMinSpacing();
    void adjustSmoothing();
    // "Unstick Cars": the crossing times start afresh and a stalled drawing is taken up again.
    void UnstickCars();

    QAction *menuItem(const QString &name) const;
    bool checked(const QString &name) const;
    // The menu's checks as one pass sees them, read from the menu once.
    std::function<bool(const QString &)> checkedThisPass() const;

    // The map file's definition as this window keeps it: scale, offsets and custom labels.
    MapWindowDefinition &definition() { return m_definition; }
    // After a map load: the file's scale and offsets when the window does not fit itself.
    void applyDefinition();
    // Loads a map file into the shared outline and this window's definition.
    MapLoadResult LoadMapFile(const QString &fileName);

    void refresh() override;
    // New best laps or sections redraw the maps that compare them; a cleared session redraws the primary.
    void displayChanged(DisplayChanges changes) override;
    // The main window's settings save: the window's section under the name it gives.
    void saveSettings(IniFile &file, const QString &section) override { writeMapSettings(file, section); }

    MapCanvas *imgTrack() const { return m_imgTrack; }
    MapCanvas *imgWTrack() const { return m_imgWTrack; }

    TPulTimer DisplayTimer;
    int Printing = 0;
    double TimeFactor = 1.0;
    // A timer-driven refresh is running.
    bool Refreshing = false;
    // When this window last announced that GPS cars wait for a calibration.
    double GPSDebugLogTime = 0;

    MapSettings Settings;
    QFont MapFont;
    QFont CustomLabelFont;
    QFont TemperatureFont;
    // The car labels' font; also that of the boxes over the main window's map.
    QFont CarFont;

    MapTransform transform;
    QList<QPoint> TrackScreenPoints;
    QList<QPoint> PitScreenPoints;
    QPoint SFScreenPoint;
    QList<MapLabelHandle> SectionLabelControls;
    QList<MapLabelHandle> CustomLabelControls;
    // The custom label whose menu was opened last; -1 for none.
    int SelectedCustomLabel = -1;
    // "Compare 2 Laps": the lap codes of the two cars (RegNr1, RegNr2 of the settings) and the laps found.
    QString LapCode1;
    QString LapCode2;
    TLapTimes CompareLap1;
    TLapTimes CompareLap2;

Q_SIGNALS:
    // The window draws somewhere else now: into its own picture or into the main window's panel.
    void targetImageChanged();

protected:
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void windowHidden() override;
    void closeEvent(QCloseEvent *event) override;
    // The flag picture is dragged by the mouse.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The custom label whose menu was opened last; none when no label's was, or the list has shrunk since.
    CustomMapLabel *selectedCustomLabel();
    // The display timer's period when none is set, or a set one is below 1 ms.
    static constexpr int DefaultRefreshMs = 100;

    void writeMapSettings(IniFile &settings, const QString &section);
    void resizeFromImage();
    void popupFromImage(QPoint position);
    void applySettings();
    void buildMenu();
    void bindItems();
    // Runs `handler` when the popup's item `name` is triggered, an error logged under the item's name.
    void bindItem(const char *name, std::function<void()> handler);
    void showLabels();
    QFont customFont(const CustomMapLabel &label) const;
    void askRefreshInterval();
    void buildCustomLabelMenu();
    void showLabelMenu(int index, QPoint globalPoint);
    // One display-timer tick: a refresh, then the timer's period for a fast replay or the settings.
    void refreshTick();
    MapPassOutcome drawPass(QImage *target, int offsetX, int offsetY, int width, int height);
    void bindCarCommands();
    void applyCaption(const std::optional<QString> &caption);
    void bindMenuCommands();
    void buildBoxes();
    void placeFlag();
    void applyStayOnTop();
    // "Hide Borders" and "StayOnTop" belong to a window of its own.
    void showWindowItems(bool shown);
    // Makes the map's picture and the main window's in-pit box follow the map's car font and pit colour.
    void colourBoxes();
    void redraw();
    void bindMouse(MapCanvas *image);
    void bringCustomWindowsToFront();
    // Custom windows linked to the map move to their places beside it.
    void followCustomWindows();
    // Shown again after another map file was loaded, the window takes that file's scale, offsets and labels.
    void takeLoadedMapFile();

    TfrmMain &m_main;
    MapCanvas *m_imgWTrack;
    MapCanvas *m_imgTrack;
    QMenu *m_customLabelMenu;
    MapWindowDefinition m_definition;
    // The map file the window's definition was read from.
    QString m_mapFile;
    int m_tag = 0;
    QImage m_backgroundImage;
    FontMapTextMeasure m_textMeasure;
    // The track status drawn last; none after a show, so the next refresh draws the flag again.
    std::optional<QString> m_shownTrackStatus;
    QChar m_shownPitStatus;
    // Started at each resize: the cars wait for the new size to settle.
    QElapsedTimer m_resizedAt;
    QLabel *m_txtCarsInPit = nullptr;
    QLabel *m_txtAnnouncements = nullptr;
    QLabel *m_txtLappedCars = nullptr;
    QLabel *m_imgFlag = nullptr;
    QWidget *m_imgFlag2 = nullptr;
    QTimer *m_tmrUpdateCarsInPit = nullptr;
    // A drag over the map: where the pointer was last, the timeline label taken, the label held and where
    // it was taken, where on the screen the flag picture was dragged last.
    std::optional<QPoint> m_lastMouse;
    std::optional<TTimeLine> m_draggedTimeLine;
    int m_draggedLabel = -1;
    QPoint m_labelGrab;
    std::optional<QPoint> m_flagGrab;
};
