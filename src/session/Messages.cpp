// SPDX-License-Identifier: GPL-3.0-or-later
#include "Messages.h"

#include <QCoreApplication>
#include <array>

namespace qm {
namespace {

// Holds the numbered message texts and hands them out by id, translated through LoadStr2 or as
// they stand here through BuiltInMessage. An entry's position is its id less one, so inserting,
// removing or moving a line renumbers the messages after it. QT_TRANSLATE_NOOP only marks a text
// for the catalogue tools; the translation itself is looked up when LoadStr2 runs. The array must
// hold exactly MessageCount texts, since a shorter list would compile and leave null pointers at
// its end.
const std::array<const char*, MessageCount> builtInMessages = {
    QT_TRANSLATE_NOOP("Messages", "Изменить значение?"),
    QT_TRANSLATE_NOOP("Messages", "Введите новое значение длительности отображения Хинтов [сек.]:"),
    QT_TRANSLATE_NOOP("Messages", "Отключить контроллер, освободить порт."),
    QT_TRANSLATE_NOOP("Messages", "Завершить сеанс связи с QM7350."),
    QT_TRANSLATE_NOOP("Messages", "Длительность отображения [ %d сек. ]"),
    QT_TRANSLATE_NOOP("Messages", "Автоматический поиск контроллера.\nПодключение к термостату."),
    QT_TRANSLATE_NOOP("Messages", "Начать сеанс связи с QM7350."),
    QT_TRANSLATE_NOOP("Messages", "Термостат QM7350 не найден!"),
    QT_TRANSLATE_NOOP("Messages", "Связь с устройством потеряна"),
    QT_TRANSLATE_NOOP("Messages", "Связь восстановлена"),
    // The letter after the 0 is a Cyrillic х; catalogues are keyed by this exact text.
    QT_TRANSLATE_NOOP("Messages", "Статус устройства: <b>0х%.4X</b>"),
    QT_TRANSLATE_NOOP("Messages", "локальное управление"),
    QT_TRANSLATE_NOOP("Messages", "управление с компьютера"),
    QT_TRANSLATE_NOOP("Messages", "выход температуры за установленные пределы"),
    QT_TRANSLATE_NOOP("Messages", "температура в пределах уставки"),
    QT_TRANSLATE_NOOP("Messages", "температура радиатора больше допустимой"),
    QT_TRANSLATE_NOOP("Messages", "РЕЖИМ МАСТЕР"),
    QT_TRANSLATE_NOOP("Messages", "ошибка АЦП"),
    QT_TRANSLATE_NOOP("Messages", "QM7350 Термостат"),
    QT_TRANSLATE_NOOP("Messages", "ПИД"),
    QT_TRANSLATE_NOOP("Messages", "Программа"),
    QT_TRANSLATE_NOOP("Messages", "ошибка в строке программы"),
    QT_TRANSLATE_NOOP("Messages", "Идентификатор прибора, версия встроенного ПО, серийный номер."),
    QT_TRANSLATE_NOOP("Messages", "Для изменения языка интерфейса потребуется перезапуск "
                                  "приложения. Продолжить?"),
    QT_TRANSLATE_NOOP("Messages", "Вкл."),
    QT_TRANSLATE_NOOP("Messages", "Выкл."),
    QT_TRANSLATE_NOOP("Messages", "Попытка запуска на недозволенную температуру"),
    QT_TRANSLATE_NOOP("Messages", "Переполнение буфера при вводе команды"),
    // "команы" (sic) stays: catalogues are keyed by this exact text.
    QT_TRANSLATE_NOOP("Messages", "Таймаут при вводе команы"),
    QT_TRANSLATE_NOOP("Messages", "Нет прав администратора"),
    QT_TRANSLATE_NOOP("Messages", "Неизвестная команда"),
    QT_TRANSLATE_NOOP("Messages", "Ошибка в параметрах команды"),
    QT_TRANSLATE_NOOP("Messages", "Локальное управление"),
    QT_TRANSLATE_NOOP("Messages", "Переполнение приемного буфера"),
    QT_TRANSLATE_NOOP("Messages", "Переполнение передающего буфера"),
    QT_TRANSLATE_NOOP("Messages", "Ошибка DC/DC преобразователя"),
};

} // namespace

// Looks the text up on each call, so a translator installed later counts from the next call on.
// With no translation found, Qt gives back the built-in text. Placeholders such as %d come back
// unfilled.
QString LoadStr2(int id) {
    // Both ends are checked before the array is indexed: 0 and 37 give an empty string.
    if (id < 1 || id > MessageCount)
        return {};
    // Ids count from 1 and the array from 0: id 11 reads index 10, the device status text.
    return QCoreApplication::translate("Messages", builtInMessages[id - 1]);
}

QString BuiltInMessage(int id) {
    if (id < 1 || id > MessageCount)
        return {};
    // Goes past the translators altogether, so the result does not change with the language.
    return QString::fromUtf8(builtInMessages[id - 1]);
}

} // namespace qm
