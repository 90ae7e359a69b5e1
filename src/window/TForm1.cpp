// The main window's description: its components with their names, initial
// properties and event bindings. The skin gives them their places later.
#include "window/TForm1.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include "base/FileSaver.h"
#include "base/IniFile.h"
#include "base/ProgramNames.h"
#include "base/SonvaraTimer.h"
#include "dialogs/About.h"
#include "dialogs/TagDLG.h"
#include "display/ImgRunString.h"
#include "display/VisBox.h"
#include "playlistbox/DropSource.h"
#include "playlistbox/DropTarget.h"
#include "playlistbox/PlayListBox.h"
#include "playlistbox/PlaylistView.h"
#include "skin/PictureControl.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "ui/ContextMenus.h"
#include "ui/Guarded.h"
#include "ui/HandlerBinding.h"

TForm1::TForm1(const QStringList& args, const QString& programFolder, QWidget* parent)
    : TForm1(args, FileLayout::Portable(programFolder), parent) {}

TForm1::TForm1(const QStringList& args, const FileLayout::Folders& folders, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Window),
      CommandLine(args),
      Folders(folders),
      ProgramFolder(folders.settings) {
    setObjectName("Form1");
    setWindowTitle("Form1");  // the real caption comes at the end of FormShow
    BuildComponents();
    FormCreate();
}

TForm1::~TForm1() { FormDestroy(); }

using HandlerBinding::BindAction;
using HandlerBinding::Guard;

namespace {
SkinButton* MakeButton(TForm1* form, const char* name, void (TForm1::*handler)()) {
    auto* b = new SkinButton(form);
    b->setObjectName(name);
    b->OnClick = Guard(form, handler);
    b->Loaded();
    return b;
}

QAction* MakeItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    return a;
}
}  // namespace

void TForm1::BuildComponents() {
    resize(400, 300);

    BUTTON_PLAY = MakeButton(this, "BUTTON_PLAY", &TForm1::BUTTON_PLAYClick);
    BUTTON_STOP = MakeButton(this, "BUTTON_STOP", &TForm1::BUTTON_STOPClick);
    BUTTON_SKIP = MakeButton(this, "BUTTON_SKIP", &TForm1::BUTTON_SKIPClick);
    BUTTON_REVERSE = MakeButton(this, "BUTTON_REVERSE", &TForm1::BUTTON_REVERSEClick);
    BUTTON_MUTE = MakeButton(this, "BUTTON_MUTE", &TForm1::BUTTON_MUTEClick);
    BUTTON_REPEAT = MakeButton(this, "BUTTON_REPEAT", &TForm1::BUTTON_REPEATClick);
    BUTTON_SHUFFLE = MakeButton(this, "BUTTON_SHUFFLE", &TForm1::BUTTON_SHUFFLEClick);
    BUTTON_PLAYLIST = MakeButton(this, "BUTTON_PLAYLIST", &TForm1::BUTTON_PLAYLISTClick);
    BUTTON_PLAYLIST->Tag = 1;  // expanded
    BUTTON_ADD = MakeButton(this, "BUTTON_ADD", &TForm1::BUTTON_ADDClick);
    BUTTON_REMOVE = MakeButton(this, "BUTTON_REMOVE", &TForm1::BUTTON_REMOVEClick);
    BUTTON_LOAD = MakeButton(this, "BUTTON_LOAD", &TForm1::BUTTON_LOADClick);
    BUTTON_SAVE = MakeButton(this, "BUTTON_SAVE", &TForm1::BUTTON_SAVEClick);
    BUTTON_INTERNET = MakeButton(this, "BUTTON_INTERNET", &TForm1::BUTTON_INTERNETClick);
    BUTTON_ABOUT = MakeButton(this, "BUTTON_ABOUT", &TForm1::BUTTON_ABOUTClick);
    BUTTON_MINIMIZE = MakeButton(this, "BUTTON_MINIMIZE", &TForm1::BUTTON_MINIMIZEClick);
    BUTTON_QUIT = MakeButton(this, "BUTTON_QUIT", &TForm1::BUTTON_QUITClick);

    TRACKBAR_SONG = new TPictureControl(this);
    TRACKBAR_SONG->setObjectName("TRACKBAR_SONG");
    TRACKBAR_SONG->setEnabled(false);
    TRACKBAR_SONG->OnMouseDown = Guard(this, &TForm1::TRACKBAR_SONGMouseDown);
    TRACKBAR_SONG->OnMouseMove = Guard(this, &TForm1::TRACKBAR_SONGMouseMove);
    TRACKBAR_SONG->OnMouseUp = Guard(this, &TForm1::TRACKBAR_SONGMouseUp);
    PROGRESS_VOLUME = new TPictureControl(this);
    PROGRESS_VOLUME->setObjectName("PROGRESS_VOLUME");
    PROGRESS_VOLUME->OnMouseDown = Guard(this, &TForm1::PROGRESS_VOLUMEMouseDown);
    PROGRESS_VOLUME->OnMouseMove = Guard(this, &TForm1::PROGRESS_VOLUMEMouseMove);
    PROGRESS_VOLUME->OnMouseUp = Guard(this, &TForm1::PROGRESS_VOLUMEMouseUp);

    Curent_Time = new TSkinLabel("Curent_Time", "000:00", this);
    Curent_Time->OnClick = Guard(this, &TForm1::Curent_TimeClick);
    Total_Time = new TSkinLabel("Total_Time", "000:00", this);
    File_BitRate = new TSkinLabel("File_BitRate", "000 Kbbs", this);
    File_FreqRate = new TSkinLabel("File_FreqRate", "00000 Hz", this);
    Channel_Mode = new TSkinLabel("Channel_Mode", "Stereo", this);
    File_Format = new TSkinLabel("File_Format", "[FRM]", this);
    List_Count = new TSkinLabel("List_Count", "[999999/999999]", this);
    Opt_Mute = new TSkinLabel("Opt_Mute", "Mute", this);
    Opt_Repeat = new TSkinLabel("Opt_Repeat", "Repeat", this);
    Opt_Shuffle = new TSkinLabel("Opt_Shuffle", "Shuffle", this);
    Opt_Mute->hide();
    Opt_Repeat->hide();
    Opt_Shuffle->hide();

    PLAY_LIST = new TPlayListBox(this);
    PLAY_LIST->OnDblClick = Guard(this, &TForm1::PLAY_LISTDblClick);
    PLAY_LIST->OnKeyDown = Guard(this, [this](QKeyEvent* e) { return PLAY_LISTKeyDown(e, true); });
    PLAY_LIST->OnKeyPress = Guard(this, &TForm1::PLAY_LISTKeyPress);
    PLAY_LIST->OnMouseDown = Guard(this, &TForm1::PLAY_LISTMouseDown);
    PLAY_LIST->OnMouseMove = Guard(this, &TForm1::PLAY_LISTMouseMove);
    PLAY_LIST->OnMouseUp = Guard(this, &TForm1::PLAY_LISTMouseUp);

    Info_Box = new TImgRunString(this);
    Info_Box->setObjectName("Info_Box");
    Info_Box->setGeometry(27, 7, 292, 10);
    {
        QFont f("Arial");
        f.setPixelSize(11);
        Info_Box->setFont(f);
        QPalette pal = Info_Box->palette();
        pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));  // silver
        pal.setColor(QPalette::WindowText, Qt::white);
        Info_Box->setPalette(pal);
    }
    Info_Box->SetInterval(31);
    Info_Box->Step = 1;
    Info_Box->MoveByMouse = true;
    Info_Box->SetText("Sonvara MP3 player light beta ");
    Info_Box->OnMouseDown =
        Guard(this, [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) { FormMouseDown(); });
    Info_Box->Loaded();

    VIS_BOX = new TVisBox(this);

    PopupMenu1 = new QMenu(this);
    N1 = MakeItem(PopupMenu1, "N1", QStringLiteral("Директория"));
    N2 = MakeItem(PopupMenu1, "N2", QStringLiteral("Файл"));
    BindAction(N1, this, &TForm1::N1Click);
    BindAction(N2, this, &TForm1::N2Click);

    PopupMenu2 = new QMenu(this);
    N3 = MakeItem(PopupMenu2, "N3", QStringLiteral("Все"));
    N4 = MakeItem(PopupMenu2, "N4", QStringLiteral("Выделеный"));
    N5 = MakeItem(PopupMenu2, "N5", QStringLiteral("Остальные"));
    BindAction(N3, this, &TForm1::N3Click);
    BindAction(N4, this, &TForm1::N4Click);
    BindAction(N5, this, &TForm1::N5Click);

    PopupMenu3 = new QMenu(this);
    N7 = MakeItem(PopupMenu3, "N7", QStringLiteral("О программе"));
    N8 = PopupMenu3->addMenu(QStringLiteral("Скины"));
    N8->setObjectName("N8");
    N11 = MakeItem(N8, "N11", QStringLiteral("По умолчанию"));
    N9 = MakeItem(PopupMenu3, "N9", QStringLiteral("Свернуть "));
    N10 = MakeItem(PopupMenu3, "N10", QStringLiteral("Закрыть"));
    BindAction(N7, this, &TForm1::BUTTON_ABOUTClick);
    BindAction(N11, this, &TForm1::N11Click);
    BindAction(N9, this, &TForm1::BUTTON_MINIMIZEClick);
    BindAction(N10, this, &TForm1::BUTTON_QUITClick);

    PopupMenu4 = new QMenu(this);
    N18 = MakeItem(PopupMenu4, "N18", QStringLiteral("Информация"));
    N12 = MakeItem(PopupMenu4, "N12", QStringLiteral("Перемешать список"));
    Ljf1 = MakeItem(PopupMenu4, "Ljf1", QStringLiteral("Добавить"));
    N6 = MakeItem(PopupMenu4, "N6", QStringLiteral("Удалить"));
    BindAction(N18, this, &TForm1::N18Click);
    BindAction(N12, this, &TForm1::N12Click);
    BindAction(Ljf1, this, &TForm1::N2Click);
    BindAction(N6, this, &TForm1::N4Click);
    // The box has its menu, the enabled bars keep the right button, the
    // rest of the window has the window menu; all open on the release.
    PLAY_LIST->OnContextMenu = Guard(this, [this](QPoint at) { PopupMenu4->popup(at); });
    ContextMenus::OpenOnRightRelease(this, [this](QWidget* pressed) -> QMenu* {
        if (pressed == PLAY_LIST || PLAY_LIST->isAncestorOf(pressed)) return PopupMenu4;
        if (dynamic_cast<TPictureControl*>(pressed)) return nullptr;
        return PopupMenu3;
    });

    Timer2 = new SonvaraTimer(this, 10000, true);
    Timer2->OnTimer = Guard(this, &TForm1::Timer2Timer);
    Timer3 = new SonvaraTimer(this, 1, false);
    Timer3->OnTimer = Guard(this, &TForm1::Timer3Timer);
    Timer4 = new SonvaraTimer(this, 5, false);  // on while a stream plays in sight
    Timer4->OnTimer = Guard(this, &TForm1::Timer4Timer);

    DropFileSource1 = new TDropFileSource(this);
    DropFileSource1->Dragtypes = int(TDragType::Copy);
    DropFileSource1->ShowImage = false;
    DropFileSource1->ImageIndex = 0;
    DropFileSource1->OnDrop = [](TDragType, bool&) {};  // lets every drop happen
    DropFileTarget1 = new TDropFileTarget(this);
    DropFileTarget1->Dragtypes = int(TDragType::Link);
    DropFileTarget1->GetDataOnEnter = true;
    DropFileTarget1->OnDrop = Guard(this, &TForm1::DropFileTarget1Drop);
    PlaylistView::BindPlaylistBox(PLAY_LIST, List_Count);
}

bool TForm1::CaptionSet() const { return windowTitle() == ProgramNames::kMainCaption; }

void TForm1::paintEvent(QPaintEvent* event) {
    // FormPaint: the skin's face at the window's top-left corner. A label
    // that changes asks for the face under it only, so only that piece is
    // copied, not the whole face clipped.
    QPainter painter(this);
    for (const QRect& r : event->region()) painter.drawImage(r.topLeft(), SkinMain, r);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (QWindow* window = windowHandle()) {
        window->removeEventFilter(this);  // once, however often the window is shown
        window->installEventFilter(this);
    }
    UpdateFrameTimers();
    if (shown_) return;
    shown_ = true;
    Guarded(this, [&] { FormShow(); });
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == windowHandle() &&
        (event->type() == QEvent::Expose || event->type() == QEvent::WindowStateChange ||
         event->type() == QEvent::Hide))
        UpdateFrameTimers();
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        Guarded(this, [&] { FormClose(); });
        closeDone_ = true;
    }
    QWidget::closeEvent(event);
}

void TForm1::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) FormMouseDown();  // the right button is the window menu's
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    if (!ContextMenus::IsPressTime(event)) PopupMenu3->popup(event->globalPos());
}

void TForm1::keyPressEvent(QKeyEvent* event) {
    if (!Guard(this, &TForm1::PLAY_LISTKeyDown)(event, false)) QWidget::keyPressEvent(event);
}
