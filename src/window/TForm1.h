#pragma once
// The main window. It is one class whose handlers carry the player's logic;
// each subsystem defines its handlers in a file of its own:
//   MainLifecycle.cpp      creation, show, close, forwarded paths, quit, minimise
//   MainSettings.cpp       LoadSettings, SaveSettings, the association question
//   MainSaving.cpp         the session saved while the player runs
//   MainPlayback.cpp       track start, the clock, the transport buttons and commands
//   MainPlaylistBox.cpp    the box's keys and mouse, removing, shuffling, drops
//   MainPlaylistFiles.cpp  load, save, add files and folders, web import
//   MainSeekBar.cpp        the seek bar: drawing, mouse, the seek, the keys' steps
//   MainVolumeBar.cpp      the volume: the bar's drawing and mouse, the level, mute
//   MainSkin.cpp           the skin loader, window move, collapse, skin menu
//   MainDialogs.cpp        the tag dialog and the about box
// TForm1.cpp holds the window description: the components and their bindings,
// each made through HandlerBinding so that every handler runs guarded.
#include <QElapsedTimer>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/FileLayout.h"
#include "base/IniFile.h"
#include "engine/PlayerCore.h"
#include "window/PlayerControl.h"

class FileSaver;
class QAction;
class QLabel;
class QTimer;
class QMenu;
class SkinButton;
class SonvaraTimer;
class TDropFileSource;
class TDropFileTarget;
class TForm10;
class TForm4;
class TImgRunString;
class TPictureControl;
class TPlayListBox;
class TSkinLabel;
class TVisBox;

class TForm1 : public QWidget, public PlayerControl {
public:
    // args: the command-line paths (argument 1..n), programFolder ends in "/"
    // and holds everything (the portable layout).
    TForm1(const QStringList& args, const QString& programFolder, QWidget* parent = nullptr);
    // The same with the player's files where the layout keeps them.
    TForm1(const QStringList& args, const FileLayout::Folders& folders, QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- components (window description, TForm1.cpp) ----
    SkinButton *BUTTON_PLAY, *BUTTON_STOP, *BUTTON_SKIP, *BUTTON_REVERSE, *BUTTON_MUTE, *BUTTON_REPEAT,
        *BUTTON_SHUFFLE, *BUTTON_PLAYLIST, *BUTTON_ADD, *BUTTON_REMOVE, *BUTTON_LOAD, *BUTTON_SAVE,
        *BUTTON_INTERNET, *BUTTON_ABOUT, *BUTTON_MINIMIZE, *BUTTON_QUIT;
    TPictureControl *TRACKBAR_SONG, *PROGRESS_VOLUME;
    TSkinLabel *Curent_Time, *Total_Time, *File_BitRate, *File_FreqRate, *Channel_Mode, *File_Format,
        *List_Count, *Opt_Mute, *Opt_Repeat, *Opt_Shuffle;
    TPlayListBox* PLAY_LIST;
    TImgRunString* Info_Box;
    TVisBox* VIS_BOX;

    QMenu* PopupMenu1;  // add: N1 "Директория", N2 "Файл"
    QAction *N1, *N2;
    QMenu* PopupMenu2;  // remove: N3 "Все", N4 "Выделеный", N5 "Остальные"
    QAction *N3, *N4, *N5;
    QMenu* PopupMenu3;  // window menu: N7 "О программе", N8 "Скины", N9 "Свернуть ", N10 "Закрыть"
    QAction *N7, *N9, *N10;
    QMenu* N8;  // skins submenu, N11 "По умолчанию" first
    QAction* N11;
    QMenu* PopupMenu4;  // playlist: N18 "Информация", N12 "Перемешать список", Ljf1 "Добавить", N6 "Удалить"
    QAction *N18, *N12, *Ljf1, *N6;

    SonvaraTimer *Timer2, *Timer3, *Timer4;
    TDropFileSource* DropFileSource1;
    TDropFileTarget* DropFileTarget1;

    TForm10* Form10 = nullptr;  // created by the program entry after this window
    TForm4* Form4 = nullptr;

    // ---- application shell (MainLifecycle.cpp) ----
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();
    void WMCopyData(const QString& path);
    void BUTTON_QUITClick();
    void BUTTON_MINIMIZEClick();
    void Timer2Timer();

    // ---- settings and association (MainSettings.cpp) ----
    void LoadSettings();
    void SaveSettings();
    void AskAssociation();
    // The twelve values SaveSettings writes, as they stand.
    std::vector<TIniFile::IniValue> SettingsValues() const;

    // ---- the session on disk while the player runs (MainSaving.cpp) ----
    // From the end of the start-up on, a change is on disk within about a
    // second: the playlist after any change of the lists, the settings
    // after any change of what they keep, and the position every 30 s while
    // playing and at every pause, stop and track start. The files are
    // written off the window's thread; the close still writes both itself.
    void StartSaving();
    void SettingsChanged();
    void PlaylistChanged();
    // Hands what changed to the saver now.
    void SaveSessionNow();
    // Waits for the saves under way, and takes no more.
    void StopSaving();

    // ---- playback (MainPlayback.cpp) ----
    void StartTrack(const QString& location);
    void StopAndReset();
    void NextTrack(bool wrap);
    void PreviousTrack(bool wrap);
    void Timer3Timer();
    // In a file's last seconds (the clock's tick gives the position it
    // shows): the entry that follows at its end is opened and decoding, so
    // that it joins on without a gap.
    void PrepareNextEntry(std::int32_t positionSeconds);
    // Entries first..last came: the decoders they will need load ahead of
    // their start (PlayerCore::ExpectToPlay).
    void ExpectEntries(int first, int last);
    void ShowStreamTitle();
    void Timer4Timer();
    // Starts the clock; it rides on the waveform's frames while they run.
    void StartClock();
    // Something the clock shows may have changed: tick soon.
    void WakeClock();
    // After a tick: sleep until a label can change.
    void PaceClock();
    // Runs the waveform's timer exactly while it can change what is seen.
    void UpdateFrameTimers();
    bool WaveformSeen() const;
    bool ClockRidesFrames() const;
    bool ClockDueOnFrame() const;
    void ClockDueOnFrameIn(qint64 ms);
    void BUTTON_PLAYClick();
    void BUTTON_STOPClick();
    void BUTTON_SKIPClick();
    void BUTTON_REVERSEClick();
    void BUTTON_REPEATClick();
    void BUTTON_SHUFFLEClick();
    void Curent_TimeClick();

    // ---- the player's state and its control surface (PlayerControl.h) ----
    // The window's handlers write the state; observers read it through View.
    // The commands are MainPlayback.cpp's, the seek and the level the bars'.
    PlayerState State;
    const PlayerState& View() const override { return State; }
    PlayerEvents& Events() override { return events_; }
    void PlayPause() override;
    void Stop() override;
    void SkipEntries(int steps) override;
    void SeekToSeconds(int seconds) override;  // also the seek bar's release and keys
    void SetVolume(int level) override;        // the volume bar's setting
    void SetRepeat(bool on) override;
    void SetShuffle(bool on) override;
    void OpenLocation(const QString& location) override { WMCopyData(location); }
    using PlayerChange = ::PlayerChange;
    // Marks the settings and tells every listener.
    void PlayerChanged(PlayerChange change = PlayerChange::State);

    // ---- the bars (MainSeekBar.cpp, MainVolumeBar.cpp) ----
    // The keys' steps: `percent` of the track back (negative) or on, on past
    // the end being the next entry; the volume by `step`, which while muted
    // changes the level and leaves the stream silent.
    void SeekStep(int percent);
    void VolumeStep(int step);
    void BUTTON_MUTEClick();
    void DrawSeekBar(int percent, bool dragging);
    void DrawVolumeBar(int level);
    void TRACKBAR_SONGMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TRACKBAR_SONGMouseMove(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void TRACKBAR_SONGMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PROGRESS_VOLUMEMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PROGRESS_VOLUMEMouseMove(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void PROGRESS_VOLUMEMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

    // ---- playlist (MainPlaylistBox.cpp, MainPlaylistFiles.cpp) ----
    void PLAY_LISTDblClick();
    bool PLAY_LISTKeyDown(QKeyEvent* event, bool fromBox);  // true: consumed
    bool PLAY_LISTKeyPress(QKeyEvent* event);
    void PLAY_LISTMouseDown(QMouseEvent* event);
    void PLAY_LISTMouseMove(QMouseEvent* event);
    void PLAY_LISTMouseUp(QMouseEvent* event);
    void BUTTON_REMOVEClick();
    void N3Click();
    void N4Click();
    void N5Click();
    void N12Click();
    void BUTTON_LOADClick();
    void BUTTON_SAVEClick();
    void BUTTON_ADDClick();
    void N1Click();
    void N2Click();
    void BUTTON_INTERNETClick();
    void DropFileTarget1Drop(Qt::KeyboardModifiers shift, QPoint point, int effect);

    // ---- skin and window (MainSkin.cpp) ----
    int LoadSkin();  // 1 applied, -1 no skin.ini; other failures throw AppError
    void FormMouseDown();
    void BUTTON_PLAYLISTClick();
    void EnumerateSkins(const QString& root);
    void AddSkinMenuItem(const QString& name);
    void SkinMenuClick(QAction* sender);
    void N11Click();

    // ---- dialogs (MainDialogs.cpp) ----
    void N18Click();
    void BUTTON_ABOUTClick();

    // ---- shared state ----
    QStringList CommandLine;      // argument 1..n
    FileLayout::Folders Folders;  // where the settings, the playlist and the skins are
    QString ProgramFolder;        // the settings' folder (Config.ini, CurPlayList.M3U), ends in "/"
    std::unique_ptr<TIniFile> Settings;
    bool SettingsLoaded = false;  // set by LoadSettings; SaveSettings writes only then
    // Set when CurPlayList.M3U was there at start but could not be read (too
    // large, no permission, no regular file): it is then never replaced.
    bool PlaylistUnreadable = false;
    bool NoRegExt = false;
    QString WebListFolder;

    // the bars and the time label (the player's own state is State)
    std::int32_t SeekPercent = 0;
    bool ShowElapsed = true;
    bool SeekDragging = false;
    bool VolumeDragging = false;

    // The playlist box's mouse gesture: a press that may reorder the lines
    // or, leaving the box, drag its entry out as a file.
    struct BoxGesture {
        bool DragArmed = false;
        int PressIndex = -1;
        int HoverIndex = -1;
        int PressSelection = -1;
        // Set while a drag out runs, and until the next press once it has
        // run: the drag took the press over, so later moves start nothing more.
        bool DragOutRunning = false;
        bool DragOutTaken = false;
    };
    BoxGesture Gesture;
    // The gesture's fields by their own names.
    bool& DragArmed = Gesture.DragArmed;
    int& PressIndex = Gesture.PressIndex;
    int& HoverIndex = Gesture.HoverIndex;
    int& PressSelection = Gesture.PressSelection;

    // skin state
    QString SkinFolder;       // ends in "/"
    QStringList SkinFolders;  // the menu's skins, after N11
    // The face, the pressed picture's piece under the volume bar (its corner
    // at VolumeDownAt) and the seek thumbs: what is drawn after a load.
    QImage SkinMain, VolumeDown, SeekThumb, SeekDragThumb;
    QPoint VolumeDownAt;
    // What the seek bar's picture was last made of: the thumb's place and the
    // images it came from (a new skin, thumb or bar picture has a new key).
    struct SeekBarPicture {
        int thumbX = -1;
        qint64 thumb = 0, face = 0, bar = 0;
        bool operator==(const SeekBarPicture&) const = default;
    };
    SeekBarPicture SeekBarShown;
    int SkinWidth = 0, SkinHeight = 0, CollapsedWidth = 0, CollapsedHeight = 0;

    // True once FormShow has set the caption: forwarded paths are accepted from then on.
    bool CaptionSet() const;
    // True once FormClose has run to its end (the playlist and the settings are saved).
    bool Closed() const { return closeDone_; }

protected:
    void paintEvent(QPaintEvent* event) override;       // FormPaint
    void showEvent(QShowEvent* event) override;         // FormShow, once
    void closeEvent(QCloseEvent* event) override;       // FormClose
    void mousePressEvent(QMouseEvent* event) override;  // FormMouseDown, window menu
    void keyPressEvent(QKeyEvent* event) override;      // PLAY_LISTKeyDown for the window
    void contextMenuEvent(QContextMenuEvent* event) override;
    // The native window's exposure: the waveform stops while nothing is seen.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildComponents();  // the window description
    PlayerEvents events_;
    bool shown_ = false;
    bool closed_ = false;
    QElapsedTimer clockFrames_;  // while the clock rides on the frames: since its last tick
    qint64 clockDueMs_ = 0;
    bool closeDone_ = false;
    // With shuffle on, the entry drawn for the end of this track when its
    // successor was prepared (the end takes the same draw); -1: none yet.
    int shuffleDraw_ = -1;
    int EntryAfterEnd();
    // The saves while the player runs (MainSaving.cpp).
    std::unique_ptr<FileSaver> saver_;
    QTimer* saveSoon_ = nullptr;      // a second after the first change not yet saved
    QTimer* savePosition_ = nullptr;  // every 30 s while playing
    bool settingsDue_ = false;
    bool playlistDue_ = false;
    quint64 playlistChangesAtRead_ = 0;
};
