// The guarded binding of handlers: what a bound call passes on and gives back,
// and what it does with an AppError.
#include <QAction>
#include <QWidget>
#include <gtest/gtest.h>
#include <vector>

#include "base/AppError.h"
#include "ui/HandlerBinding.h"
#include "ui/UiDialogs.h"

namespace {

using HandlerBinding::BindAction;
using HandlerBinding::Guard;

// A window whose handlers fail while `failing` is set, after noting that they ran.
class Host : public QWidget {
public:
    bool failing = false;
    std::vector<QString> ran;

    bool KeyDown(int key, bool fromBox) {
        ran.push_back(QStringLiteral("key %1 %2").arg(key).arg(fromBox));
        if (failing) throw AppError(QStringLiteral("key failed"));
        return key > 0;
    }
    void Click() {
        ran.push_back(QStringLiteral("click"));
        if (failing) throw AppError(QStringLiteral("click failed"));
        ran.push_back(QStringLiteral("click done"));
    }
};

class HandlerBindingTest : public ::testing::Test {
protected:
    Host host;
    std::vector<UiDialogs::Message> shown;

    void SetUp() override {
        UiDialogs::Responder r;
        r.message = [this](const UiDialogs::Message& m) {
            shown.push_back(m);
            return UiDialogs::Result::Ok;
        };
        UiDialogs::SetResponder(r);
    }
    void TearDown() override { UiDialogs::ClearResponder(); }
};

}  // namespace

TEST_F(HandlerBindingTest, ABoundCallPassesItsArgumentsAndGivesTheResult) {
    auto member = Guard(&host, &Host::KeyDown);
    auto inPlace = Guard(&host, [this](int key) { return host.KeyDown(key, true); });
    EXPECT_TRUE(member(7, false));
    EXPECT_FALSE(member(0, true));
    EXPECT_TRUE(inPlace(3));
    EXPECT_EQ(host.ran, (std::vector<QString>{"key 7 0", "key 0 1", "key 3 1"}));
    EXPECT_TRUE(shown.empty());
}

TEST_F(HandlerBindingTest, AnErrorIsShownInTheErrorBoxAndTheRestIsSkipped) {
    host.failing = true;
    QAction action(&host);
    BindAction(&action, &host, &Host::Click);
    action.trigger();
    // A key handler that fails leaves the key unconsumed.
    EXPECT_FALSE(Guard(&host, &Host::KeyDown)(7, false));

    EXPECT_EQ(host.ran, (std::vector<QString>{"click", "key 7 0"}));
    ASSERT_EQ(shown.size(), 2u);
    const QString texts[] = {"click failed", "key failed"};
    for (size_t i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].text, texts[i]);
        EXPECT_EQ(shown[i].caption, "SonvaraPlayer");
        EXPECT_EQ(shown[i].icon, UiDialogs::Icon::Stop);
        EXPECT_EQ(shown[i].buttons, UiDialogs::Buttons::Ok);
    }

    // The binding stays: once the cause is gone the handler runs to its end.
    host.failing = false;
    action.trigger();
    EXPECT_EQ(host.ran.back(), "click done");
    EXPECT_EQ(shown.size(), 2u);
}
