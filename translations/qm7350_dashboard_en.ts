<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm::DashboardText</name>
    <message>
        <source>файл сертификатов --ca %1 не читается</source>
        <translation>the --ca certificate file %1 cannot be read</translation>
    </message>
    <message>
        <source>файл %1 не открывается: %2</source>
        <translation>the file %1 does not open: %2</translation>
    </message>
    <message>
        <source>термостат %1 не известен</source>
        <translation>thermostat %1 is not known</translation>
    </message>
    <message>
        <source>страница %1, брокер %2</source>
        <translation>page %1, broker %2</translation>
    </message>
    <message>
        <source>слишком много неудачных попыток входа; повторите через %1 с</source>
        <translation>too many failed sign-ins; try again in %1 s</translation>
    </message>
    <message>
        <source>сеанс пользователя %1 завершён: %2</source>
        <translation>session of user %1 ended: %2</translation>
    </message>
    <message>
        <source>связь с брокером потеряна</source>
        <translation>the connection to the broker was lost</translation>
    </message>
    <message>
        <source>параметру --config нужен путь к файлу</source>
        <translation>--config needs a file path</translation>
    </message>
    <message>
        <source>параметру --%1 нужен путь к файлу</source>
        <translation>--%1 needs a file path</translation>
    </message>
    <message>
        <source>ожидается 1 (включить) или 0 (выключить)</source>
        <translation>expected 1 (on) or 0 (off)</translation>
    </message>
    <message>
        <source>неудачный вход с адреса %1: %2</source>
        <translation>failed sign-in from %1: %2</translation>
    </message>
    <message>
        <source>нет связи с брокером</source>
        <translation>no connection to the broker</translation>
    </message>
    <message>
        <source>неизвестная команда</source>
        <translation>unknown command</translation>
    </message>
    <message>
        <source>мост не ответил: нет qm7350ctl serve для этого термостата?</source>
        <translation>no answer from the bridge: is no qm7350ctl serve running for this thermostat?</translation>
    </message>
    <message>
        <source>команде dashboard нужен --broker mqtt://ХОСТ[:ПОРТ]</source>
        <translation>the dashboard command needs --broker mqtt://HOST[:PORT]</translation>
    </message>
    <message>
        <source>выход</source>
        <translation>signed out</translation>
    </message>
    <message>
        <source>вход пользователя %1 с адреса %2</source>
        <translation>user %1 signed in from %2</translation>
    </message>
    <message>
        <source>время простоя истекло</source>
        <translation>idle too long</translation>
    </message>
    <message>
        <source>введите имя пользователя брокера и его пароль</source>
        <translation>enter the broker user&apos;s name and password</translation>
    </message>
    <message>
        <source>в файле --tls-key %1 нет закрытого ключа RSA или EC в PEM без пароля</source>
        <translation>the --tls-key file %1 holds no RSA or EC private key in PEM without a passphrase</translation>
    </message>
    <message>
        <source>в файле --tls-cert %1 нет сертификата PEM</source>
        <translation>the --tls-cert file %1 holds no PEM certificate</translation>
    </message>
    <message>
        <source>брокер недоступен: %1</source>
        <translation>the broker cannot be reached: %1</translation>
    </message>
    <message>
        <source>брокер не разрешает этому пользователю эту команду</source>
        <translation>the broker does not allow this user this command</translation>
    </message>
    <message>
        <source>брокер не принял команду (код %1)</source>
        <translation>the broker did not take the command (code %1)</translation>
    </message>
    <message>
        <source>брокер не принял имя пользователя или пароль (%1)</source>
        <translation>the broker did not accept the user name or password (%1)</translation>
    </message>
    <message>
        <source>брокер не ответил вовремя</source>
        <translation>the broker did not answer in time</translation>
    </message>
    <message>
        <source>брокер больше не принимает пользователя: %1</source>
        <translation>the broker no longer accepts the user: %1</translation>
    </message>
    <message>
        <source>адрес %1 порт %2 не открывается для HTTP</source>
        <translation>address %1 port %2 cannot be opened for HTTP</translation>
    </message>
    <message>
        <source>HTTPS недоступен: библиотека TLS не загружена</source>
        <translation>HTTPS is not available: the TLS library is not loaded</translation>
    </message>
    <message>
        <source>--tls-cert и --tls-key указываются вместе</source>
        <translation>--tls-cert and --tls-key go together</translation>
    </message>
    <message>
        <source>--http &quot;%1&quot;: ожидается АДРЕС:ПОРТ, например 127.0.0.1:8080 или [::1]:8080</source>
        <translation>--http &quot;%1&quot;: expected ADDRESS:PORT, e.g. 127.0.0.1:8080 or [::1]:8080</translation>
    </message>
    <message>
        <source>--ca проверяет сертификат брокера и нужен только с mqtts://</source>
        <translation>--ca checks the broker&apos;s certificate and is only needed with mqtts://</translation>
    </message>
    <message>
        <source>история лаборатории записывается: брокер %1, пользователь %2</source>
        <translation>the lab's history is being kept: broker %1, user %2</translation>
    </message>
    <message>
        <source>связь сервера с брокером %1 потеряна: %2; история не записывается до нового подключения</source>
        <translation>the server lost the broker %1: %2; no history is kept until it is back</translation>
    </message>
    <message>
        <source>брокер %1 недоступен: %2; история не записывается, новые попытки с растущей паузой</source>
        <translation>the broker %1 cannot be reached: %2; no history is kept, trying again with a growing pause</translation>
    </message>
    <message>
        <source>брокер %1: имя хоста не найдено</source>
        <translation>broker %1: host name not found</translation>
    </message>
    <message>
        <source>брокер %1 отказал пользователю %2 из --credentials: %3 (проверьте имя и пароль в файле и права пользователя на брокере)</source>
        <translation>the broker %1 refused the user %2 of --credentials: %3 (check the name and password in the file and the user's rights on the broker)</translation>
    </message>
    <message>
        <source>брокер %1: соединение TLS не установлено: %2 (сертификат брокера проверяется по --ca и имени хоста)</source>
        <translation>broker %1: no TLS connection: %2 (the broker's certificate is checked against --ca and the host name)</translation>
    </message>
</context>
<context>
    <name>qm::PageText</name>
    <message>
        <source>Данных за эти сутки нет</source>
        <translation>No values in the last 24 hours</translation>
    </message>
    <message>
        <source>Пределы</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Последние 24 часа</source>
        <translation>The last 24 hours</translation>
    </message>
    <message>
        <source>Оповещений нет</source>
        <translation>No alerts</translation>
    </message>
    <message>
        <source>Оповещения</source>
        <translation>Alerts</translation>
    </message>
    <message>
        <source>Не выполнено: %1</source>
        <translation>Not done: %1</translation>
    </message>
    <message>
        <source>Выполнено</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Отправлено, ждём ответа моста…</source>
        <translation>Sent, waiting for the bridge&apos;s answer…</translation>
    </message>
    <message>
        <source>Права проверяются…</source>
        <translation>Checking rights…</translation>
    </message>
    <message>
        <source>Только просмотр</source>
        <translation>View only</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Телеметрия: выключить</source>
        <translation>Telemetry: off</translation>
    </message>
    <message>
        <source>Телеметрия: включить</source>
        <translation>Telemetry: on</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Пуск</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Задать</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>%1 сут</source>
        <translation>%1 d</translation>
    </message>
    <message>
        <source>%1 ч</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 с</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <source>Данные %1 назад</source>
        <translation>Values from %1 ago</translation>
    </message>
    <message>
        <source>Телеметрии нет</source>
        <translation>No telemetry</translation>
    </message>
    <message>
        <source>Телеметрия: %1 назад</source>
        <translation>Telemetry: %1 ago</translation>
    </message>
    <message>
        <source>Авария</source>
        <translation>Alarm</translation>
    </message>
    <message>
        <source>Режим: программа %1</source>
        <translation>Mode: program %1</translation>
    </message>
    <message>
        <source>Режим: температура</source>
        <translation>Mode: temperature</translation>
    </message>
    <message>
        <source>Регулирование выключено</source>
        <translation>Regulation off</translation>
    </message>
    <message>
        <source>Регулирование включено</source>
        <translation>Regulation on</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Set point</translation>
    </message>
    <message>
        <source>не в сети с %1</source>
        <translation>offline since %1</translation>
    </message>
    <message>
        <source>не в сети</source>
        <translation>offline</translation>
    </message>
    <message>
        <source>в сети</source>
        <translation>online</translation>
    </message>
    <message>
        <source>Термостатов нет: этому пользователю брокер не показал ни одного моста</source>
        <translation>No thermostats: the broker has shown this user no bridge</translation>
    </message>
    <message>
        <source>Нет связи с сервером панели: повторное подключение…</source>
        <translation>No connection to the dashboard server: reconnecting…</translation>
    </message>
    <message>
        <source>Брокер недоступен с %1: показаны последние полученные значения</source>
        <translation>The broker has been unreachable since %1: showing the last values received</translation>
    </message>
    <message>
        <source>Сеанс завершён. Войдите снова.</source>
        <translation>The session has ended. Please sign in again.</translation>
    </message>
    <message>
        <source>Пользователь брокера: %1</source>
        <translation>Broker user: %1</translation>
    </message>
    <message>
        <source>Выйти</source>
        <translation>Sign out</translation>
    </message>
    <message>
        <source>Войти</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Пользователь</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Язык</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Термостаты лаборатории</source>
        <translation>Lab thermostats</translation>
    </message>
</context>
</TS>
