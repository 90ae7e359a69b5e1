// The main window's description: its components with their names, initial
// properties and event bindings. The skin gives them their places later.
#include "window/TForm1.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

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

namespace {
SkinButton* MakeButton(QWidget* form, const char* name, void (TForm1::*handler)()) {
    auto* b = new SkinButton(form);
    b->setObjectName(name);
    b->OnClick = [form, handler] {
        auto* f = static_cast<TForm1*>(form);
        Guarded(f, [&] { (f->*handler)(); });
    };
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
    TRACKBAR_SONG->OnMouseDown = [this](auto b, auto s, int x, int y) { TRACKBAR_SONGMouseDown(b, s, x, y); };
    TRACKBAR_SONG->OnMouseMove = [this](auto b, auto s, int x, int y) { TRACKBAR_SONGMouseMove(b, s, x, y); };
    TRACKBAR_SONG->OnMouseUp = [this](auto b, auto s, int x, int y) { TRACKBAR_SONGMouseUp(b, s, x, y); };
    PROGRESS_VOLUME = new TPictureControl(this);
    PROGRESS_VOLUME->setObjectName("PROGRESS_VOLUME");
    PROGRESS_VOLUME->OnMouseDown = [this](auto b, auto s, int x, int y) {
        PROGRESS_VOLUMEMouseDown(b, s, x, y);
    };
    PROGRESS_VOLUME->OnMouseMove = [this](auto b, auto s, int x, int y) {
        PROGRESS_VOLUMEMouseMove(b, s, x, y);
    };
    PROGRESS_VOLUME->OnMouseUp = [this](auto b, auto s, int x, int y) { PROGRESS_VOLUMEMouseUp(b, s, x, y); };

    Curent_Time = new TSkinLabel("Curent_Time", "000:00", this);
    Curent_Time->OnClick = [this] { Curent_TimeClick(); };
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
    PLAY_LIST->OnDblClick = [this] { Guarded(this, [&] { PLAY_LISTDblClick(); }); };
    PLAY_LIST->OnKeyDown = [this](QKeyEvent* e) {
        bool consumed = false;
        Guarded(this, [&] { consumed = PLAY_LISTKeyDown(e, true); });
        return consumed;
    };
    PLAY_LIST->OnKeyPress = [this](QKeyEvent* e) { return PLAY_LISTKeyPress(e); };
    PLAY_LIST->OnMouseDown = [this](QMouseEvent* e) { PLAY_LISTMouseDown(e); };
    PLAY_LIST->OnMouseMove = [this](QMouseEvent* e) { PLAY_LISTMouseMove(e); };
    PLAY_LIST->OnMouseUp = [this](QMouseEvent* e) { PLAY_LISTMouseUp(e); };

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
    Info_Box->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
        FormMouseDown();
    };
    Info_Box->Loaded();

    VIS_BOX = new TVisBox(this);

    PopupMenu1 = new QMenu(this);
    N1 = MakeItem(PopupMenu1, "N1", QStringLiteral("Директория"));
    N2 = MakeItem(PopupMenu1, "N2", QStringLiteral("Файл"));
    connect(N1, &QAction::triggered, this, [this] { Guarded(this, [&] { N1Click(); }); });
    connect(N2, &QAction::triggered, this, [this] { Guarded(this, [&] { N2Click(); }); });

    PopupMenu2 = new QMenu(this);
    N3 = MakeItem(PopupMenu2, "N3", QStringLiteral("Все"));
    N4 = MakeItem(PopupMenu2, "N4", QStringLiteral("Выделеный"));
    N5 = MakeItem(PopupMenu2, "N5", QStringLiteral("Остальные"));
    connect(N3, &QAction::triggered, this, [this] { Guarded(this, [&] { N3Click(); }); });
    connect(N4, &QAction::triggered, this, [this] { Guarded(this, [&] { N4Click(); }); });
    connect(N5, &QAction::triggered, this, [this] { Guarded(this, [&] { N5Click(); }); });

    PopupMenu3 = new QMenu(this);
    N7 = MakeItem(PopupMenu3, "N7", QStringLiteral("О программе"));
    N8 = PopupMenu3->addMenu(QStringLiteral("Скины"));
    N8->setObjectName("N8");
    N11 = MakeItem(N8, "N11", QStringLiteral("По умолчанию"));
    N9 = MakeItem(PopupMenu3, "N9", QStringLiteral("Свернуть "));
    N10 = MakeItem(PopupMenu3, "N10", QStringLiteral("Закрыть"));
    connect(N7, &QAction::triggered, this, [this] { Guarded(this, [&] { BUTTON_ABOUTClick(); }); });
    connect(N11, &QAction::triggered, this, [this] { Guarded(this, [&] { N11Click(); }); });
    connect(N9, &QAction::triggered, this, [this] { BUTTON_MINIMIZEClick(); });
    connect(N10, &QAction::triggered, this, [this] { BUTTON_QUITClick(); });

    PopupMenu4 = new QMenu(this);
    N18 = MakeItem(PopupMenu4, "N18", QStringLiteral("Информация"));
    N12 = MakeItem(PopupMenu4, "N12", QStringLiteral("Перемешать список"));
    Ljf1 = MakeItem(PopupMenu4, "Ljf1", QStringLiteral("Добавить"));
    N6 = MakeItem(PopupMenu4, "N6", QStringLiteral("Удалить"));
    connect(N18, &QAction::triggered, this, [this] { Guarded(this, [&] { N18Click(); }); });
    connect(N12, &QAction::triggered, this, [this] { Guarded(this, [&] { N12Click(); }); });
    connect(Ljf1, &QAction::triggered, this, [this] { Guarded(this, [&] { N2Click(); }); });
    connect(N6, &QAction::triggered, this, [this] { Guarded(this, [&] { N4Click(); }); });
    // The box has its menu, the enabled bars keep the right button, the
    // rest of the window has the window menu; all open on the release.
    PLAY_LIST->OnContextMenu = [this](QPoint at) { PopupMenu4->popup(at); };
    ContextMenus::OpenOnRightRelease(this, [this](QWidget* pressed) -> QMenu* {
        if (pressed == PLAY_LIST || PLAY_LIST->isAncestorOf(pressed)) return PopupMenu4;
        if (dynamic_cast<TPictureControl*>(pressed)) return nullptr;
        return PopupMenu3;
    });

    Timer2 = new SonvaraTimer(this, 10000, true);
    Timer2->OnTimer = [this] { Timer2Timer(); };
    Timer3 = new SonvaraTimer(this, 1, false);
    Timer3->OnTimer = [this] { Guarded(this, [&] { Timer3Timer(); }); };
    Timer4 = new SonvaraTimer(this, 5, true);
    Timer4->OnTimer = [this] { Timer4Timer(); };

    DropFileSource1 = new TDropFileSource(this);
    DropFileSource1->Dragtypes = int(TDragType::Copy);
    DropFileSource1->ShowImage = false;
    DropFileSource1->ImageIndex = 0;
    DropFileSource1->OnDrop = [](TDragType, bool&) {};  // lets every drop happen
    DropFileTarget1 = new TDropFileTarget(this);
    DropFileTarget1->Dragtypes = int(TDragType::Link);
    DropFileTarget1->GetDataOnEnter = true;
    DropFileTarget1->ShowImage = true;
    DropFileTarget1->OnDrop = [this](Qt::KeyboardModifiers s, QPoint p, int e) {
        Guarded(this, [&] { DropFileTarget1Drop(s, p, e); });
    };
    PlaylistView::BindPlaylistBox(PLAY_LIST, List_Count);
}

bool TForm1::CaptionSet() const { return windowTitle() == ProgramNames::kMainCaption; }

void TForm1::paintEvent(QPaintEvent*) {
    // FormPaint: the skin's face at the window's top-left corner.
    QPainter painter(this);
    painter.drawImage(0, 0, SkinMain);
}

void TForm1::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Guarded(this, [&] { FormShow(); });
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
    bool consumed = false;
    Guarded(this, [&] { consumed = PLAY_LISTKeyDown(event, false); });
    if (!consumed) QWidget::keyPressEvent(event);
}
