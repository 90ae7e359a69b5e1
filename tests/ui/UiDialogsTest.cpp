// Message boxes opened from inside another box's loop: the same box is never
// stacked on itself, another one still opens.
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "ui/UiDialogs.h"

namespace {

using UiDialogs::Buttons;
using UiDialogs::Icon;
using UiDialogs::Message;
using UiDialogs::Result;

TEST(UiDialogs, ABoxThatIsShowingIsNotOpenedAgainInsideItsOwnLoop) {
    const Message notFound{"Файл не найден ", "Ошибка", Icon::Warning, Buttons::Ok};
    const Message question{"Исправить это ?", "WARNING", Icon::Question, Buttons::YesNoCancel};
    const Message other{"Другое", "Ошибка", Icon::Warning, Buttons::Ok};
    QStringList opened;
    std::vector<Result> nested;
    // Whatever runs while a box is open (here: inside the responder, as
    // inside a real box's loop) asks for boxes again.
    UiDialogs::SetResponder({[&](const Message& m) {
                                 opened << m.text;
                                 if (opened.size() == 1) {
                                     EXPECT_TRUE(UiDialogs::IsShowing(notFound));
                                     nested.push_back(UiDialogs::ShowMessage(nullptr, notFound));
                                     nested.push_back(UiDialogs::ShowMessage(nullptr, other));
                                 }
                                 if (m.text == other.text) {
                                     nested.push_back(UiDialogs::ShowMessage(nullptr, question));
                                     nested.push_back(UiDialogs::ShowMessage(nullptr, notFound));
                                 }
                                 return m.buttons == Buttons::Ok ? Result::Ok : Result::Yes;
                             },
                             nullptr, nullptr});
    EXPECT_EQ(UiDialogs::ShowMessage(nullptr, notFound), Result::Ok);
    UiDialogs::ClearResponder();

    // The same box twice: opened once; a different box and one inside it open.
    EXPECT_EQ(opened, (QStringList{notFound.text, other.text, question.text}));
    EXPECT_EQ(nested, (std::vector<Result>{Result::Ok, Result::Yes, Result::Ok, Result::Ok}));
    // Once closed, the box opens again.
    EXPECT_FALSE(UiDialogs::IsShowing(notFound));
    int again = 0;
    UiDialogs::SetResponder({[&](const Message&) {
                                 ++again;
                                 return Result::Cancel;
                             },
                             nullptr, nullptr});
    EXPECT_EQ(UiDialogs::ShowMessage(nullptr, question), Result::Cancel);
    EXPECT_EQ(UiDialogs::ShowMessage(nullptr, question), Result::Cancel);
    UiDialogs::ClearResponder();
    EXPECT_EQ(again, 2);
}

}  // namespace
