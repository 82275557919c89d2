// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageTexts.h"

#include <QtGlobal>

namespace qm {
namespace {

// Builds the JSON object of label texts that a page's script looks up by key, in one chosen
// language. A constant table pairs each key with its Russian source text, and PageTextsJson walks
// it, asking PageLanguages for each text under one shared context. Nothing is kept between calls,
// so the result depends on the table, the language code and the catalogues behind PageLanguages.
// The context here must stay equal to the literal in the table's macros, or the lookups miss the
// entries extracted from them.
constexpr const char* kContext = "qm::PageText";

// One row: the key reaches the script unchanged, while the text is both the Russian wording and
// what the catalogues are searched by, so rewording it without updating them loses its
// translations.
struct PageText {
    const char* key;
    const char* text;
};

// QT_TRANSLATE_NOOP only marks a literal for extraction and leaves it untranslated, so one
// constant table serves every language. The macro needs literals, which is why the context is
// repeated in each row. Keys must be unique: inserting a repeated one would replace the earlier
// text.
const PageText kTexts[] = {
    {"title", QT_TRANSLATE_NOOP("qm::PageText", "Термостаты лаборатории")},
    {"language", QT_TRANSLATE_NOOP("qm::PageText", "Язык")},
    {"user", QT_TRANSLATE_NOOP("qm::PageText", "Пользователь")},
    {"password", QT_TRANSLATE_NOOP("qm::PageText", "Пароль")},
    {"signIn", QT_TRANSLATE_NOOP("qm::PageText", "Войти")},
    {"signOut", QT_TRANSLATE_NOOP("qm::PageText", "Выйти")},
    {"signedIn", QT_TRANSLATE_NOOP("qm::PageText", "Пользователь брокера: %1")},
    {"sessionEnded", QT_TRANSLATE_NOOP("qm::PageText", "Сеанс завершён. Войдите снова.")},
    {"brokerAway",
     QT_TRANSLATE_NOOP("qm::PageText",
                       "Брокер недоступен с %1: показаны последние полученные значения")},
    {"serverAway",
     QT_TRANSLATE_NOOP("qm::PageText", "Нет связи с сервером панели: повторное подключение…")},
    {"noDevices",
     QT_TRANSLATE_NOOP("qm::PageText", "Термостатов нет: этому пользователю брокер не показал ни "
                                       "одного моста")},
    {"online", QT_TRANSLATE_NOOP("qm::PageText", "в сети")},
    {"offline", QT_TRANSLATE_NOOP("qm::PageText", "не в сети")},
    {"offlineSince", QT_TRANSLATE_NOOP("qm::PageText", "не в сети с %1")},
    {"setpoint", QT_TRANSLATE_NOOP("qm::PageText", "Уставка")},
    {"running", QT_TRANSLATE_NOOP("qm::PageText", "Регулирование включено")},
    {"stopped", QT_TRANSLATE_NOOP("qm::PageText", "Регулирование выключено")},
    {"modeTemperature", QT_TRANSLATE_NOOP("qm::PageText", "Режим: температура")},
    {"modeProgram", QT_TRANSLATE_NOOP("qm::PageText", "Режим: программа %1")},
    {"alarm", QT_TRANSLATE_NOOP("qm::PageText", "Авария")},
    {"telemetryAge", QT_TRANSLATE_NOOP("qm::PageText", "Телеметрия: %1 назад")},
    {"noTelemetry", QT_TRANSLATE_NOOP("qm::PageText", "Телеметрии нет")},
    {"updatedAge", QT_TRANSLATE_NOOP("qm::PageText", "Данные %1 назад")},
    {"seconds", QT_TRANSLATE_NOOP("qm::PageText", "%1 с")},
    {"minutes", QT_TRANSLATE_NOOP("qm::PageText", "%1 мин")},
    {"hours", QT_TRANSLATE_NOOP("qm::PageText", "%1 ч")},
    {"days", QT_TRANSLATE_NOOP("qm::PageText", "%1 сут")},
    {"apply", QT_TRANSLATE_NOOP("qm::PageText", "Задать")},
    {"start", QT_TRANSLATE_NOOP("qm::PageText", "Пуск")},
    {"stop", QT_TRANSLATE_NOOP("qm::PageText", "Стоп")},
    {"telemetryOn", QT_TRANSLATE_NOOP("qm::PageText", "Телеметрия: включить")},
    {"telemetryOff", QT_TRANSLATE_NOOP("qm::PageText", "Телеметрия: выключить")},
    {"program", QT_TRANSLATE_NOOP("qm::PageText", "Программа")},
    {"readOnly", QT_TRANSLATE_NOOP("qm::PageText", "Только просмотр")},
    {"checking", QT_TRANSLATE_NOOP("qm::PageText", "Права проверяются…")},
    {"sending", QT_TRANSLATE_NOOP("qm::PageText", "Отправлено, ждём ответа моста…")},
    {"done", QT_TRANSLATE_NOOP("qm::PageText", "Выполнено")},
    {"failed", QT_TRANSLATE_NOOP("qm::PageText", "Не выполнено: %1")},
    {"alerts", QT_TRANSLATE_NOOP("qm::PageText", "Оповещения")},
    {"noAlerts", QT_TRANSLATE_NOOP("qm::PageText", "Оповещений нет")},
    {"chart", QT_TRANSLATE_NOOP("qm::PageText", "Последние 24 часа")},
    {"close", QT_TRANSLATE_NOOP("qm::PageText", "Закрыть")},
    {"temperature", QT_TRANSLATE_NOOP("qm::PageText", "Температура")},
    {"limits", QT_TRANSLATE_NOOP("qm::PageText", "Пределы")},
    {"noHistory", QT_TRANSLATE_NOOP("qm::PageText", "Данных за эти сутки нет")},
};

} // namespace

QJsonObject PageTextsJson(const PageLanguages& languages, const QString& code) {
    QJsonObject texts;
    // With the code "de", the row "seconds" gives the key "seconds" and the German form of its
    // text; "%1" is left in place, since no value is filled in here.
    for (const PageText& t : kTexts)
        texts.insert(QLatin1String(t.key), languages.Translate(code, kContext, t.text));
    return texts;
}

} // namespace qm
