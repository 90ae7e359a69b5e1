// Qt's standard buttons and dialogs speak Russian, whatever the locale.
#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <gtest/gtest.h>

#include "app/QtTranslation.h"

namespace {

QString ButtonText(QMessageBox::StandardButton which) {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Open);
    return box.button(which)->text().remove('&');
}

}  // namespace

TEST(QtTranslation, StandardButtonsAreRussianInAnEnglishLocale) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ButtonText(QMessageBox::Yes), "Yes");  // Qt's own text without the translation
    ASSERT_TRUE(InstallQtTranslation(*qApp));
    const struct {
        QMessageBox::StandardButton button;
        const char* text;
    } cases[] = {{QMessageBox::Yes, "Да"},
                 {QMessageBox::No, "Нет"},
                 {QMessageBox::Cancel, "Отмена"},
                 {QMessageBox::Open, "Открыть"}};
    for (const auto& c : cases) EXPECT_EQ(ButtonText(c.button), QString::fromUtf8(c.text));
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    QLocale::setDefault(before);
}
