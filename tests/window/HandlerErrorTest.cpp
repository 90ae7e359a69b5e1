// An error raised inside a handler of the window, whatever the handler is
// bound to, is shown in the default error box; the rest of the handler is
// skipped and the window goes on answering.
#include <QTest>
#include <functional>

#include "PlaybackFixture.h"
#include "base/AppError.h"
#include "skin/SkinButton.h"

namespace {

const QString kNotFound = QStringLiteral("Файл не найден ");
const QString kFailure = QStringLiteral("Нет доступа к устройству");

// The window with its default skin, shown. Every file dialog and every
// "file not found" box fails as a broken desktop would: with an AppError
// raised from deep inside the handler that asked.
class HandlerErrors : public PlaybackTest {
protected:
    int attempts = 0;  // dialogs that raised the error

    void SetUp() override {
        PlaybackTest::SetUp();
        UiDialogs::SetResponder({
            [this](const UiDialogs::Message& m) {
                if (m.text == kNotFound) {
                    ++attempts;
                    throw AppError(kFailure);
                }
                messages.push_back(m);
                return m.buttons == UiDialogs::Buttons::Ok ? UiDialogs::Result::Ok
                                                           : UiDialogs::Result::Cancel;
            },
            [this](const UiDialogs::FileDialog&) -> QStringList {
                ++attempts;
                throw AppError(kFailure);
            },
            [](const QString&) { return QString(); },
        });
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        messages.clear();  // the start-up's own questions
    }

    int ErrorBoxes() const {
        return int(std::count_if(messages.begin(), messages.end(), [](const UiDialogs::Message& m) {
            return m.text == kFailure && m.caption == QStringLiteral("SonvaraPlayer") &&
                   m.icon == UiDialogs::Icon::Stop && m.buttons == UiDialogs::Buttons::Ok;
        }));
    }

    // A click as the platform delivers it, at the button's centre.
    void Click(SkinButton* button) {
        const QPoint at = button->mapTo(form.get(), button->rect().center());
        QTest::mouseMove(form->windowHandle(), at);
        QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at);
    }
};

struct Binding {
    const char* kind;
    std::function<void()> fire;
};

}  // namespace

TEST_F(HandlerErrors, AnErrorFromAnyKindOfBindingIsShownAndTheWindowGoesOn) {
    const Binding bindings[] = {
        // "Файл" of the add menu asks for files.
        {"menu item", [this] { form->N2->trigger(); }},
        // The clock finds the stream over and starts the next entry, which is gone.
        {"timer",
         [this] {
             const int boxes = ErrorBoxes();
             form->Timer3->SetEnabled(true);
             TestSupport::WaitUntil([&] { return ErrorBoxes() > boxes; }, 5000);
         }},
        // The skip button starts the next entry, which is gone.
        {"button", [this] { Click(form->BUTTON_SKIP); }},
        // Enter in the box starts the selected entry, which is gone.
        {"box key", [this] { QTest::keyClick(form->PLAY_LIST, Qt::Key_Return); }},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.kind);
        SetPlaylist({MediaFolder() + "gone-a.mp3", MediaFolder() + "gone-b.mp3"}, 0);
        messages.clear();
        attempts = 0;

        b.fire();
        // One box for the one error: the handler stopped where it was raised
        // (Enter would otherwise try to start the entry a second time).
        EXPECT_EQ(attempts, 1);
        EXPECT_EQ(ErrorBoxes(), 1);
        EXPECT_EQ(messages.size(), 1u);

        // The window goes on: a button works, and the same binding fires again.
        const bool shuffle = form->State.ShuffleOn;
        Click(form->BUTTON_SHUFFLE);
        EXPECT_NE(form->State.ShuffleOn, shuffle);
        Click(form->BUTTON_SHUFFLE);
        SetPlaylist({MediaFolder() + "gone-a.mp3", MediaFolder() + "gone-b.mp3"}, 0);
        b.fire();
        EXPECT_EQ(attempts, 2);
        EXPECT_EQ(ErrorBoxes(), 2);
        EXPECT_TRUE(form->isVisible());
    }
}
