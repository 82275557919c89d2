// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messages.h"

#include <QSet>
#include <gtest/gtest.h>

namespace qm {
namespace {

// Checks the message table behind LoadStr2: ids run from 1 to MessageCount, an id outside that
// range gives empty text instead of failing, and the texts are pinned to exact strings and must
// differ from each other.
TEST(LoadStr2, IdsOutsideTheTableGiveEmptyText) {
    for (int id : {-1, 0, MessageCount + 1, 1000})
        EXPECT_TRUE(LoadStr2(id).isEmpty()) << id;
}

TEST(LoadStr2, BuiltInTextsAreTheRussianOnesExactly) {
    EXPECT_EQ(LoadStr2(1), "Изменить значение?");
    EXPECT_EQ(LoadStr2(5), "Длительность отображения [ %d сек. ]");
    EXPECT_EQ(LoadStr2(6), "Автоматический поиск контроллера.\nПодключение к термостату.");
    // The escape is the Cyrillic letter that looks like a Latin x, written by its code so the two
    // cannot be confused here.
    EXPECT_EQ(LoadStr2(11), QString::fromUtf8("Статус устройства: <b>0\u0445%.4X</b>"));
    EXPECT_EQ(LoadStr2(19), "QM7350 Термостат");
    EXPECT_EQ(LoadStr2(24), "Для изменения языка интерфейса потребуется перезапуск приложения. "
                            "Продолжить?");
    EXPECT_EQ(LoadStr2(29), "Таймаут при вводе команы");
    EXPECT_EQ(LoadStr2(36), "Ошибка DC/DC преобразователя");
}

TEST(LoadStr2, EveryIdHasItsOwnText) {
    QSet<QString> texts;
    for (int id = 1; id <= MessageCount; ++id) {
        EXPECT_FALSE(LoadStr2(id).isEmpty()) << id;
        texts.insert(LoadStr2(id));
    }
    // A set keeps equal strings once, so two ids sharing a text would leave it smaller than
    // MessageCount.
    EXPECT_EQ(texts.size(), MessageCount);
}

} // namespace
} // namespace qm
