<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>qm7350ctl</name>
    <message>
        <source>параметр --%1 относится только к командам serve и dashboard</source>
        <translation>--%1 gehört nur zu den Befehlen serve und dashboard</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде dashboard</source>
        <translation>--%1 gehört nur zum Befehl dashboard</translation>
    </message>
    <message>
        <source>параметр --%1 не относится к команде dashboard</source>
        <translation>--%1 gehört nicht zum Befehl dashboard</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде report</source>
        <translation>die Option --%1 gehört nur zum Befehl report</translation>
    </message>
    <message>
        <source>полоса &quot;%1&quot;: ожидается число кельвинов больше 0 и не больше %2</source>
        <translation>Band &quot;%1&quot;: erwartet wird eine Zahl Kelvin über 0 und höchstens %2</translation>
    </message>
    <message>
        <source>параметру --pdf нужен путь к файлу</source>
        <translation>die Option --pdf braucht den Pfad einer Datei</translation>
    </message>
    <message>
        <source>%1: строк пропущено: %2, первая - строка %3: %4</source>
        <translation>%1: übersprungene Zeilen: %2, die erste ist Zeile %3: %4</translation>
    </message>
    <message>
        <source>PDF не записан: нет программы %1</source>
        <translation>PDF nicht geschrieben: das Programm %1 fehlt</translation>
    </message>
    <message>
        <source>PDF не записан: %1 завершилась аварийно</source>
        <translation>PDF nicht geschrieben: %1 ist abgestürzt</translation>
    </message>
    <message>
        <source>чтение: %1 %</source>
        <translation>Lesen: %1 %</translation>
    </message>
    <message>
        <source>неизвестный параметр %1</source>
        <translation>unbekannte Option %1</translation>
    </message>
    <message>
        <source>параметр --%1 не принимает значение через &quot;=&quot;</source>
        <translation>Option --%1 nimmt keinen Wert nach &quot;=&quot;</translation>
    </message>
    <message>
        <source>параметру --%1 не хватает значения</source>
        <translation>Option --%1 braucht einen Wert</translation>
    </message>
    <message>
        <source>параметры --simulate и --port исключают друг друга</source>
        <translation>die Optionen --simulate und --port schließen einander aus</translation>
    </message>
    <message>
        <source>параметру --port нужен путь к порту</source>
        <translation>Option --port braucht den Pfad einer Schnittstelle</translation>
    </message>
    <message>
        <source>--timeout &quot;%1&quot;: ожидается число секунд больше 0 и не больше %2</source>
        <translation>--timeout &quot;%1&quot;: erwartet wird eine Zahl von Sekunden über 0 und höchstens %2</translation>
    </message>
    <message>
        <source>не указана команда</source>
        <translation>kein Befehl angegeben</translation>
    </message>
    <message>
        <source>команде %1 нужно действие</source>
        <translation>Befehl %1 braucht eine Aktion</translation>
    </message>
    <message>
        <source>неизвестная команда &quot;%1&quot;</source>
        <translation>unbekannter Befehl &quot;%1&quot;</translation>
    </message>
    <message>
        <source>команда %1: лишний аргумент &quot;%2&quot;</source>
        <translation>Befehl %1: unerwartetes Argument &quot;%2&quot;</translation>
    </message>
    <message>
        <source>команда %1: не хватает аргумента %2</source>
        <translation>Befehl %1: Argument %2 fehlt</translation>
    </message>
    <message>
        <source>уставка &quot;%1&quot; не является числом (десятичная точка: &apos;.&apos;)</source>
        <translation>Sollwert &quot;%1&quot; ist keine Zahl (Dezimalpunkt: &apos;.&apos;)</translation>
    </message>
    <message>
        <source>уставка %1 вне диапазона прибора от %2 до %3 °C</source>
        <translation>Sollwert %1 liegt außerhalb des Gerätebereichs von %2 bis %3 °C</translation>
    </message>
    <message>
        <source>предел &quot;%1&quot;: ожидается целое число градусов от %2 до %3</source>
        <translation>Grenze &quot;%1&quot;: erwartet werden ganze Grad von %2 bis %3</translation>
    </message>
    <message>
        <source>нижний предел %1 больше верхнего %2</source>
        <translation>die untere Grenze %1 liegt über der oberen Grenze %2</translation>
    </message>
    <message>
        <source>период телеметрии &quot;%1&quot;: ожидается число секунд от 1.0 до 25.5 с шагом 0.1</source>
        <translation>Telemetrieperiode &quot;%1&quot;: erwartet werden Sekunden von 1.0 bis 25.5 in Schritten von 0.1</translation>
    </message>
    <message>
        <source>номер программы &quot;%1&quot;: ожидается целое число от 0 до %2</source>
        <translation>Programmnummer &quot;%1&quot;: erwartet wird eine ganze Zahl von 0 bis %2</translation>
    </message>
    <message>
        <source>текст команды пуст</source>
        <translation>der Befehlstext ist leer</translation>
    </message>
    <message>
        <source>текст команды содержит управляющий символ</source>
        <translation>der Befehlstext enthält ein Steuerzeichen</translation>
    </message>
    <message>
        <source>текст команды длиннее %1 байт</source>
        <translation>der Befehlstext ist länger als %1 Bytes</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде watch</source>
        <translation>Option --%1 gehört nur zum Befehl watch</translation>
    </message>
    <message>
        <source>параметр --limits относится только к команде program check</source>
        <translation>Option --limits gehört nur zum Befehl program check</translation>
    </message>
    <message>
        <source>параметру --csv нужен путь к файлу</source>
        <translation>Option --csv braucht den Pfad einer Datei</translation>
    </message>
    <message>
        <source>длительность &quot;%1&quot;: ожидается число секунд, минут (m) или часов (h) больше 0</source>
        <translation>Dauer &quot;%1&quot;: erwartet wird eine Zahl von Sekunden, Minuten (m) oder Stunden (h) über 0</translation>
    </message>
    <message>
        <source>Использование: qm7350ctl [--port ПУТЬ | --simulate] [--timeout СЕКУНДЫ] [--json] КОМАНДА [АРГУМЕНТЫ]
Управление термостатом QM7350 из командной строки, сценариев и заданий cron.

Команды:
  list                      последовательные порты, какой из них термостат и кем занят (порты не открываются; с --port ПУТЬ - только этот порт, и термостат на нём спрашивается)
  status                    состояние: прибор, режим, уставка, температуры, статус, пределы, программа, телеметрия
  start | stop              включить или выключить регулирование
  setpoint T                уставка T °C и режим регулирования температуры
  program use N             режим программы с программой N (0..9)
  limits LOW HIGH           пределы температуры, целые градусы
  telemetry on ПЕРИОД       включить телеметрию, период в секундах (1.0..25.5, шаг 0.1)
  telemetry off             выключить телеметрию
  program get N             прочитать 11 строк программы N в CSV LINE;SETPOINT;TIME;NEXT;MODE
  program put N ФАЙЛ        проверить файл, записать строки в программу N и прочитать их обратно
  program check ФАЙЛ        проверить файл без прибора (пределы: --limits LOW HIGH, иначе -99..99)
  watch                     строки телеметрии до Ctrl+C, SIGTERM или --for
  send ТЕКСТ                любая команда протокола; кадры после неё до её ответа
  serve                     термостаты на брокере MQTT до SIGTERM или Ctrl+C
  dashboard                 лаборатория с брокера MQTT на странице в браузере до SIGTERM или Ctrl+C
  report ФАЙЛ...            отчёт о прогоне по журналу телеметрии (без прибора): сводка, --json или --pdf
ФАЙЛ &quot;-&quot; - стандартный ввод.

Параметры:
  --port ПУТЬ               этот последовательный порт вместо поиска термостата по описанию USB
  --simulate                встроенный виртуальный термостат
  --timeout СЕКУНДЫ         наибольшее ожидание ответа прибора (по умолчанию 5)
  --json                    вывод в JSON
  --for ДЛИТЕЛЬНОСТЬ        watch: закончить через 90, 90s, 15m или 2h
  --csv ФАЙЛ                watch: записывать строки и в этот файл CSV
  --force                   watch: --csv перезаписывает файл, который уже есть
  --period СЕКУНДЫ          watch, serve: период телеметрии вместо периода прибора
  --broker URL              serve, dashboard: брокер mqtt://ХОСТ[:ПОРТ] или mqtts://ХОСТ[:ПОРТ]
  --all                     serve: все термостаты, найденные по описанию USB
  --credentials ФАЙЛ        serve, dashboard: имя и пароль для брокера (файл только для владельца; dashboard: своя учётная запись сервера, которая хранит историю)
  --ca ФАЙЛ                 serve, dashboard: сертификаты, которыми проверяется брокер mqtts
  --prefix ПРЕФИКС          serve, dashboard: начало тем (по умолчанию qm7350)
  --allow-commands          serve: выполнять команды из тем set/... и program/N/put
  --keep-alive СЕКУНДЫ      serve: пауза между знаками жизни брокеру, 5..3600 (по умолчанию 10)
  --http АДРЕС:ПОРТ         dashboard: адрес страницы (по умолчанию 127.0.0.1:8080)
  --tls-cert ФАЙЛ           dashboard: страница по HTTPS с этим сертификатом и ключом --tls-key ФАЙЛ
  --config ФАЙЛ             serve, dashboard: параметры из файла строками &quot;ключ = значение&quot;
  --setpoint T              report: уставка для строк, в которых её нет
  --band K                  report: полоса установления, ±K (по умолчанию 0.1)
  --pdf ВЫХОД               report: записать отчёт в файл PDF
  -h, --help                эта справка
  --version                 версия

Коды завершения: 0 выполнено; 1 прибор отказал (его текст ошибки в stderr); 2 ошибка в аргументах или файле; 3 термостат не найден, порт не открывается или занят; 4 нет ответа за --timeout или связь потеряна; 5 строка программы не подтверждена; 6 файл учётных данных отклонён; 7 брокер отказал в подключении; 8 имя брокера не найдено; 9 команда отправлена, но ответа нет (прибор мог её выполнить); 10 файл не записывается (watch --csv, журнал телеметрии); 11 адрес --http не открывается; 130 прервано.
Порт занимает одна программа: порт, занятый окном qm7350 или другой программой, не открывается (код 3, с её номером процесса).
Подробнее: man qm7350ctl</source>
        <translation>Aufruf: qm7350ctl [--port PFAD | --simulate] [--timeout SEKUNDEN] [--json] BEFEHL [ARGUMENTE]
Steuert den Thermostat QM7350 aus einer Shell, einem Skript oder einem Cron-Job.

Befehle:
  list                      die seriellen Schnittstellen, welche davon ein Thermostat ist und wer sie belegt (öffnet keine; mit --port PFAD nur diese, und der Thermostat daran wird gefragt)
  status                    der Zustand: Gerät, Modus, Sollwert, Temperaturen, Status, Grenzen, Programm, Telemetrie
  start | stop              Regelung ein oder aus
  setpoint T                Sollwert T °C und Temperaturregelung
  program use N             Programmmodus mit Programm N (0..9)
  limits LOW HIGH           Temperaturgrenzen, ganze Grad
  telemetry on PERIODE      Telemetrie ein, Periode in Sekunden (1.0..25.5, Schritte von 0.1)
  telemetry off             Telemetrie aus
  program get N             die 11 Zeilen von Programm N als CSV LINE;SETPOINT;TIME;NEXT;MODE lesen
  program put N DATEI       die Datei prüfen, ihre Zeilen in Programm N schreiben und zurücklesen
  program check DATEI       die Datei ohne Gerät prüfen (Grenzen: --limits LOW HIGH, sonst -99..99)
  watch                     Telemetriezeilen bis Strg+C, SIGTERM oder --for
  send TEXT                 ein beliebiger Protokollbefehl; die Rahmen danach bis zu seiner Antwort
  serve                     die Thermostate an einem MQTT-Broker bis SIGTERM oder Strg+C
  dashboard                 das Labor vom MQTT-Broker auf einer Seite im Browser bis SIGTERM oder Strg+C
  report DATEI...           der Bericht eines Laufs aus seinem Telemetriejournal (ohne Gerät): Übersicht, --json oder --pdf
DATEI &quot;-&quot; ist die Standardeingabe.

Optionen:
  --port PFAD               diese serielle Schnittstelle statt der Suche nach der USB-Beschreibung des Thermostats
  --simulate                der eingebaute virtuelle Thermostat
  --timeout SEKUNDEN        die längste Wartezeit auf die Antwort des Geräts (Vorgabe 5)
  --json                    Ausgabe als JSON
  --for DAUER               watch: nach 90, 90s, 15m oder 2h enden
  --csv DATEI               watch: die Zeilen auch in diese CSV-Datei schreiben
  --force                   watch: --csv überschreibt eine vorhandene Datei
  --period SEKUNDEN         watch, serve: Telemetrieperiode statt der des Geräts
  --broker URL              serve, dashboard: der Broker mqtt://HOST[:PORT] oder mqtts://HOST[:PORT]
  --all                     serve: alle Thermostate, gefunden an ihrer USB-Beschreibung
  --credentials DATEI       serve, dashboard: Benutzer und Passwort für den Broker (eine Datei nur für ihren Besitzer; dashboard: das eigene Konto des Servers, das den Verlauf aufzeichnet)
  --ca DATEI                serve, dashboard: die Zertifikate, mit denen der mqtts-Broker geprüft wird
  --prefix PRÄFIX           serve, dashboard: der Anfang der Topics (Vorgabe qm7350)
  --allow-commands          serve: die Befehle der Topics set/... und program/N/put ausführen
  --keep-alive SEKUNDEN     serve: Pause zwischen Lebenszeichen an den Broker, 5..3600 (Standard 10)
  --http ADRESSE:PORT       dashboard: die Adresse der Seite (Vorgabe 127.0.0.1:8080)
  --tls-cert DATEI          dashboard: die Seite über HTTPS mit diesem Zertifikat und dem Schlüssel --tls-key DATEI
  --config DATEI            serve, dashboard: die Optionen aus einer Datei mit Zeilen &quot;Schlüssel = Wert&quot;
  --setpoint T              report: der Sollwert der Zeilen, die keinen haben
  --band K                  report: das Einschwingband, ±K (Vorgabe 0.1)
  --pdf AUSGABE             report: den Bericht in eine PDF-Datei schreiben
  -h, --help                diese Hilfe
  --version                 die Version

Exit-Codes: 0 erledigt; 1 das Gerät hat abgelehnt (sein Fehlertext auf stderr); 2 Fehler in den Argumenten oder der Datei; 3 kein Thermostat gefunden, die Schnittstelle öffnet nicht oder ist belegt; 4 keine Antwort innerhalb von --timeout oder die Verbindung ist verloren; 5 eine Programmzeile wurde nicht bestätigt; 6 die Zugangsdatendatei wurde abgelehnt; 7 der Broker hat die Verbindung abgelehnt; 8 der Name des Brokers wurde nicht gefunden; 9 der Befehl wurde gesendet, aber nicht beantwortet (das Gerät kann ihn ausgeführt haben); 10 eine Datei lässt sich nicht schreiben (watch --csv, das Telemetriejournal); 11 die --http-Adresse kann nicht geöffnet werden; 130 unterbrochen.
Eine Schnittstelle nutzt jeweils ein Programm: eine von einem qm7350-Fenster oder einem anderen Programm belegte Schnittstelle wird nicht geöffnet (Exit-Code 3, mit dessen Prozess).
Mehr: man qm7350ctl</translation>
    </message>
    <message>
        <source>Справка: qm7350ctl --help</source>
        <translation>Hilfe: qm7350ctl --help</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>nicht gemeldet</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Modus</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Sollwert</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <source>%1 °C (радиатор %2 °C, окружающая среда %3 °C)</source>
        <translation>%1 °C (Kühlkörper %2 °C, Umgebung %3 °C)</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1, строка %2 (уставка %3 °C, время %4 с, следующая строка %5, проход %6)</source>
        <translation>%1, Zeile %2 (Sollwert %3 °C, Zeit %4 s, nächste Zeile %5, Durchlauf %6)</translation>
    </message>
    <message>
        <source>от %1 до %2 °C</source>
        <translation>%1 bis %2 °C</translation>
    </message>
    <message>
        <source>%1, период %2 с</source>
        <translation>%1, Periode %2 s</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Gerät</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Пределы</source>
        <translation>Grenzen</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>Телеметрия</source>
        <translation>Telemetrie</translation>
    </message>
    <message>
        <source>прервано</source>
        <translation>unterbrochen</translation>
    </message>
    <message>
        <source>термостат не ответил на запрос состояния</source>
        <translation>der Thermostat hat die Zustandsabfrage nicht beantwortet</translation>
    </message>
    <message>
        <source>нет ответа от термостата за %1 с</source>
        <translation>keine Antwort vom Thermostat innerhalb von %1 s</translation>
    </message>
    <message>
        <source>термостат отказал: %1 (%2)</source>
        <translation>der Thermostat hat abgelehnt: %1 (%2)</translation>
    </message>
    <message>
        <source>нет ответа на команду &quot;%1&quot;</source>
        <translation>keine Antwort auf den Befehl &quot;%1&quot;</translation>
    </message>
    <message>
        <source>термостат не принял команду &quot;%1&quot;: нет ответа на запрос связи</source>
        <translation>der Thermostat hat den Befehl &quot;%1&quot; nicht angenommen: keine Antwort auf das Wecken</translation>
    </message>
    <message>
        <source>команда &quot;%1&quot; не отправлена: связь с термостатом потеряна</source>
        <translation>der Befehl &quot;%1&quot; wurde nicht gesendet: die Verbindung zum Thermostat ist verloren</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>keine</translation>
    </message>
    <message>
        <source>Ход программы</source>
        <translation>Ablauf</translation>
    </message>
    <message>
        <source>строка 0 не может выполняться</source>
        <translation>Zeile 0 kann nicht laufen</translation>
    </message>
    <message>
        <source>Один проход</source>
        <translation>Ein Durchlauf</translation>
    </message>
    <message>
        <source>%1 (%2 с)</source>
        <translation>%1 (%2 s)</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Wiederholung</translation>
    </message>
    <message>
        <source>программа повторяется со строки %1</source>
        <translation>das Programm wiederholt sich ab Zeile %1</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>программа заканчивается перед строкой %1</source>
        <translation>das Programm endet vor Zeile %1</translation>
    </message>
    <message>
        <source>Недостижимые строки</source>
        <translation>Unerreichbare Zeilen</translation>
    </message>
    <message>
        <source>термостат</source>
        <translation>Thermostat</translation>
    </message>
    <message>
        <source>занят</source>
        <translation>belegt</translation>
    </message>
    <message>
        <source>занят процессом %1</source>
        <translation>belegt von Prozess %1</translation>
    </message>
    <message>
        <source>занят процессом %1 (%2)</source>
        <translation>belegt von Prozess %1 (%2)</translation>
    </message>
    <message>
        <source>Пределы проверки</source>
        <translation>Geprüft gegen die Grenzen</translation>
    </message>
    <message>
        <source>строка %1: верна</source>
        <translation>Zeile %1: gültig</translation>
    </message>
    <message>
        <source>строка %1: неверна (строка %2 файла): %3</source>
        <translation>Zeile %1: ungültig (Zeile %2 der Datei): %3</translation>
    </message>
    <message>
        <source>список последовательных портов недоступен</source>
        <translation>die Liste der seriellen Schnittstellen ist nicht verfügbar</translation>
    </message>
    <message>
        <source>чтение программы %1: строка %2 из %3</source>
        <translation>Programm %1 lesen: Zeile %2 von %3</translation>
    </message>
    <message>
        <source>запись программы %1: строка %2 из %3</source>
        <translation>Programm %1 schreiben: Zeile %2 von %3</translation>
    </message>
    <message>
        <source>термостат отказал (%1)</source>
        <translation>der Thermostat hat abgelehnt (%1)</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>термостат ответил другими значениями (%1)</source>
        <translation>der Thermostat hat mit anderen Werten geantwortet (%1)</translation>
    </message>
    <message>
        <source>не отправлена: передача прервана</source>
        <translation>nicht gesendet: die Übertragung wurde abgebrochen</translation>
    </message>
    <message>
        <source>чтение программы не началось: нет связи</source>
        <translation>das Lesen des Programms hat nicht begonnen: keine Verbindung</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <source>программа %1 прочитана не полностью:</source>
        <translation>Programm %1 wurde nicht vollständig gelesen:</translation>
    </message>
    <message>
        <source>программа не записана</source>
        <translation>das Programm wurde nicht geschrieben</translation>
    </message>
    <message>
        <source>запись программы не началась: нет связи</source>
        <translation>das Schreiben des Programms hat nicht begonnen: keine Verbindung</translation>
    </message>
    <message>
        <source>прочитана обратно с другими значениями (%1)</source>
        <translation>mit anderen Werten zurückgelesen (%1)</translation>
    </message>
    <message>
        <source>не прочитана обратно: %1</source>
        <translation>nicht zurückgelesen: %1</translation>
    </message>
    <message>
        <source>строка %1: записана и подтверждена</source>
        <translation>Zeile %1: geschrieben und bestätigt</translation>
    </message>
    <message>
        <source>строка %1: не подтверждена: %2</source>
        <translation>Zeile %1: nicht bestätigt: %2</translation>
    </message>
    <message>
        <source>не все строки программы %1 подтверждены</source>
        <translation>nicht jede Zeile von Programm %1 wurde bestätigt</translation>
    </message>
    <message>
        <source>термостат отказал: %1</source>
        <translation>der Thermostat hat abgelehnt: %1</translation>
    </message>
    <message>
        <source>термостат сообщает, что телеметрия включена</source>
        <translation>der Thermostat meldet Telemetrie ein</translation>
    </message>
    <message>
        <source>нет ответа на команду &quot;%1&quot; за %2 с</source>
        <translation>keine Antwort auf den Befehl &quot;%1&quot; innerhalb von %2 s</translation>
    </message>
    <message>
        <source>файл %1 уже есть; телеметрия пишется в %2</source>
        <translation>Datei %1 gibt es schon; die Telemetrie geht nach %2</translation>
    </message>
    <message>
        <source>ищу термостаты по описанию USB &quot;%1&quot; каждые %2 с</source>
        <translation>suche Thermostate an der USB-Beschreibung &quot;%1&quot; alle %2 s</translation>
    </message>
    <message>
        <source>%1: найден термостат</source>
        <translation>%1: Thermostat gefunden</translation>
    </message>
    <message>
        <source>%1: термостат отключён</source>
        <translation>%1: Thermostat getrennt</translation>
    </message>
    <message>
        <source>%1: id %2 уже занят другим термостатом; темы этого - под %3</source>
        <translation>%1: die ID %2 hat schon ein anderer Thermostat; die Topics dieses stehen unter %3</translation>
    </message>
    <message>
        <source>подключено к брокеру %1</source>
        <translation>mit dem Broker %1 verbunden</translation>
    </message>
    <message>
        <source>связь с брокером %1 потеряна: %2; переподключение с растущей паузой до %3 с; журналы телеметрии на диске пишутся дальше</source>
        <translation>Verbindung zum Broker %1 verloren: %2; neuer Versuch mit wachsender Pause bis %3 s; die Telemetriejournale auf der Platte laufen weiter</translation>
    </message>
    <message>
        <source>брокер %1 недоступен: %2; новые попытки с растущей паузой до %3 с</source>
        <translation>der Broker %1 ist nicht erreichbar: %2; neue Versuche mit wachsender Pause bis %3 s</translation>
    </message>
    <message>
        <source>брокер %1: имя хоста не найдено</source>
        <translation>der Broker %1: Hostname nicht gefunden</translation>
    </message>
    <message>
        <source>брокер %1 отказал в подключении: %2 (проверьте имя и пароль в файле учётных данных и права пользователя на брокере)</source>
        <translation>der Broker %1 hat die Verbindung abgelehnt: %2 (Benutzer und Passwort in der Zugangsdatendatei und die Rechte des Benutzers am Broker prüfen)</translation>
    </message>
    <message>
        <source>брокер %1: соединение TLS не установлено: %2 (сертификат брокера проверяется по --ca и имени хоста)</source>
        <translation>der Broker %1: keine TLS-Verbindung: %2 (das Zertifikat des Brokers wird gegen --ca und den Hostnamen geprüft)</translation>
    </message>
    <message>
        <source>ожидается 1 (регулирование включить) или 0 (выключить)</source>
        <translation>erwartet 1 (Regelung ein) oder 0 (aus)</translation>
    </message>
    <message>
        <source>ожидаются два предела через пробел, например &quot;-10 80&quot;</source>
        <translation>erwartet zwei Grenzen durch ein Leerzeichen getrennt, z. B. &quot;-10 80&quot;</translation>
    </message>
    <message>
        <source>, или 0 - выключить</source>
        <translation>, oder 0 für aus</translation>
    </message>
    <message>
        <source>номер программы в теме: ожидается целое число от 0 до %1</source>
        <translation>die Programmnummer im Topic: erwartet eine ganze Zahl von 0 bis %1</translation>
    </message>
    <message>
        <source>сообщение длиннее %1 байт</source>
        <translation>die Nachricht ist länger als %1 Bytes</translation>
    </message>
    <message>
        <source>пустое сообщение</source>
        <translation>leere Nachricht</translation>
    </message>
    <message>
        <source>неизвестная команда</source>
        <translation>unbekannter Befehl</translation>
    </message>
    <message>
        <source>%1: %2; новая попытка каждые %3 с</source>
        <translation>%1: %2; neuer Versuch alle %3 s</translation>
    </message>
    <message>
        <source>%1: термостат &quot;%2&quot;, темы %3/%4/</source>
        <translation>%1: Thermostat &quot;%2&quot;, Topics %3/%4/</translation>
    </message>
    <message>
        <source>сохранённая (retained) команда не выполняется; отправляйте команды без флага retain</source>
        <translation>ein gespeicherter (retained) Befehl wird nicht ausgeführt; Befehle ohne das Retain-Flag senden</translation>
    </message>
    <message>
        <source>команды не разрешены: мост запущен без --allow-commands</source>
        <translation>Befehle sind nicht erlaubt: die Brücke läuft ohne --allow-commands</translation>
    </message>
    <message>
        <source>нет связи с термостатом</source>
        <translation>keine Verbindung zum Thermostat</translation>
    </message>
    <message>
        <source>qm7350ctl serve: файл сертификатов --ca %1 не читается</source>
        <translation>qm7350ctl serve: die Zertifikatsdatei --ca %1 ist nicht lesbar</translation>
    </message>
    <message>
        <source>параметр --period относится только к командам watch и serve</source>
        <translation>die Option --period gehört nur zu den Befehlen watch und serve</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде serve</source>
        <translation>die Option --%1 gehört nur zum Befehl serve</translation>
    </message>
    <message>
        <source>параметр --%1 не относится к команде serve</source>
        <translation>die Option --%1 gehört nicht zum Befehl serve</translation>
    </message>
    <message>
        <source>параметру --config нужен путь к файлу</source>
        <translation>die Option --config braucht den Pfad einer Datei</translation>
    </message>
    <message>
        <source>команде serve нужен --broker mqtt://ХОСТ[:ПОРТ]</source>
        <translation>der Befehl serve braucht --broker mqtt://HOST[:PORT]</translation>
    </message>
    <message>
        <source>параметру --%1 нужен путь к файлу</source>
        <translation>die Option --%1 braucht den Pfad einer Datei</translation>
    </message>
    <message>
        <source>--ca проверяет сертификат брокера и нужен только с mqtts://</source>
        <translation>--ca prüft das Zertifikat des Brokers und gehört nur zu mqtts://</translation>
    </message>
    <message>
        <source>команде serve нужен --port ПУТЬ, --all или --simulate</source>
        <translation>der Befehl serve braucht --port PFAD, --all oder --simulate</translation>
    </message>
    <message>
        <source>параметры --port, --all и --simulate исключают друг друга</source>
        <translation>die Optionen --port, --all und --simulate schließen einander aus</translation>
    </message>
    <message>
        <source>порт %1 указан дважды</source>
        <translation>die Schnittstelle %1 ist zweimal angegeben</translation>
    </message>
    <message>
        <source>неизвестное значение &quot;%1&quot;</source>
        <translation>unbekannter Wert &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ожидается &quot;ключ = значение&quot; с ключом broker, port, all, credentials, ca, prefix, allow-commands, period или keep-alive</source>
        <translation>erwartet &quot;Schlüssel = Wert&quot; mit dem Schlüssel broker, port, all, credentials, ca, prefix, allow-commands, period oder keep-alive</translation>
    </message>
    <message>
        <source>неизвестная команда: ожидаются темы set/setpoint, set/run, set/limits, set/program, set/telemetry и program/N/put</source>
        <translation>unbekannter Befehl: erwartet die Themen set/setpoint, set/run, set/limits, set/program, set/telemetry und program/N/put</translation>
    </message>
    <message>
        <source>сообщение JSON: ожидается {&quot;value&quot;: ЗНАЧЕНИЕ, &quot;id&quot;: СТРОКА или ЧИСЛО}</source>
        <translation>JSON-Nachricht: erwartet {&quot;value&quot;: WERT, &quot;id&quot;: ZEICHENKETTE oder ZAHL}</translation>
    </message>
    <message>
        <source>Авария термостата закончилась</source>
        <translation>Der Alarm des Thermostats ist beendet</translation>
    </message>
    <message>
        <source>Журнал телеметрии не записывается</source>
        <translation>Das Telemetrie-Journal kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>%1; новая попытка каждые %2 с</source>
        <translation>%1; neuer Versuch alle %2 s</translation>
    </message>
    <message>
        <source>термостат назвал себя: &quot;%1&quot;</source>
        <translation>der Thermostat hat sich gemeldet: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>на порту другой термостат: &quot;%1&quot; вместо &quot;%2&quot;</source>
        <translation>ein anderer Thermostat am Port: &quot;%1&quot; statt &quot;%2&quot;</translation>
    </message>
    <message>
        <source>сигнал %1: %2. %3</source>
        <translation>Meldung %1: %2. %3</translation>
    </message>
    <message>
        <source>сигналов, не отправленных брокеру, больше %1: самый старый отброшен</source>
        <translation>mehr als %1 nicht an den Broker gesendete Meldungen: die älteste wird verworfen</translation>
    </message>
    <message>
        <source>мост завершает работу</source>
        <translation>die Brücke wird beendet</translation>
    </message>
    <message>
        <source>занято: программа уже записывается</source>
        <translation>belegt: ein Programm wird bereits geschrieben</translation>
    </message>
    <message>
        <source>занято: ждут уже %1 команд</source>
        <translation>belegt: es warten bereits %1 Befehle</translation>
    </message>
    <message>
        <source>команда &quot;%1&quot; отправлена без ответа об ошибке, но отчёт о состоянии её не показал за %2 с: термостат мог её выполнить</source>
        <translation>Befehl &quot;%1&quot; wurde ohne Fehlerantwort gesendet, aber der Statusbericht zeigte ihn nicht innerhalb von %2 s: der Thermostat hat ihn möglicherweise ausgeführt</translation>
    </message>
    <message>
        <source>мост, который себя не называет</source>
        <translation>eine Brücke, die sich nicht nennt</translation>
    </message>
    <message>
        <source>мост на хосте %1, процесс %2</source>
        <translation>eine Brücke auf Host %1, Prozess %2</translation>
    </message>
    <message>
        <source>термостат &quot;%1&quot;, темы %2/%3/</source>
        <translation>Thermostat &quot;%1&quot;, Themen %2/%3/</translation>
    </message>
    <message>
        <source>сессию на брокере перехватил другой клиент с тем же id клиента; новые попытки с растущей паузой</source>
        <translation>ein anderer Client mit derselben Client-ID hat die Sitzung auf dem Broker übernommen; neue Versuche mit wachsender Pause</translation>
    </message>
    <message>
        <source>id %1 свободен: мост берёт термостат</source>
        <translation>ID %1 ist frei: die Brücke übernimmt den Thermostat</translation>
    </message>
    <message>
        <source>id %1 освободился (online false): мост берёт термостат</source>
        <translation>ID %1 wurde frei (online false): die Brücke übernimmt den Thermostat</translation>
    </message>
    <message>
        <source>id %1 уже обслуживает %2: этот мост термостат на брокере не представляет и возьмёт его, когда у того online станет false</source>
        <translation>ID %1 wird bereits von %2 bedient: diese Brücke stellt den Thermostat nicht auf den Broker und übernimmt ihn, sobald dessen online false wird</translation>
    </message>
    <message>
        <source>--keep-alive &quot;%1&quot;: ожидается целое число секунд от %2 до %3</source>
        <translation>--keep-alive &quot;%1&quot;: erwartet eine ganze Zahl von Sekunden von %2 bis %3</translation>
    </message>
    <message>
        <source>%1: файл уже есть; --force перезаписывает его</source>
        <translation>%1: die Datei gibt es schon; --force überschreibt sie</translation>
    </message>
    <message>
        <source>%1: это папка; --csv ждёт имя файла</source>
        <translation>%1: das ist ein Ordner; --csv erwartet einen Dateinamen</translation>
    </message>
    <message>
        <source>записана и подтверждена</source>
        <translation>geschrieben und bestätigt</translation>
    </message>
    <message>
        <source>записана, но прочитана обратно с другими значениями (%1)</source>
        <translation>geschrieben, aber mit anderen Werten zurückgelesen (%1)</translation>
    </message>
    <message>
        <source>записана, термостат подтвердил значения; обратно не прочитана</source>
        <translation>geschrieben, der Thermostat hat die Werte bestätigt; nicht zurückgelesen</translation>
    </message>
    <message>
        <source>запись программы %1 не закончена: %2</source>
        <translation>Schreiben von Programm %1 nicht beendet: %2</translation>
    </message>
    <message>
        <source>не открывается: %1</source>
        <translation>öffnet nicht: %1</translation>
    </message>
    <message>
        <source>не отправлена</source>
        <translation>nicht gesendet</translation>
    </message>
    <message>
        <source>не отправлена: %1</source>
        <translation>nicht gesendet: %1</translation>
    </message>
    <message>
        <source>не отправлена: передача остановлена</source>
        <translation>nicht gesendet: die Übertragung wurde angehalten</translation>
    </message>
    <message>
        <source>не отправлена: термостат не ответил на строку %1</source>
        <translation>nicht gesendet: der Thermostat hat auf Zeile %1 nicht geantwortet</translation>
    </message>
    <message>
        <source>не последовательный порт</source>
        <translation>keine serielle Schnittstelle</translation>
    </message>
    <message>
        <source>не проверен: порт занят</source>
        <translation>nicht geprüft: die Schnittstelle ist belegt</translation>
    </message>
    <message>
        <source>неизвестен: ход доходит до строки %1, которой файл не задаёт; дальше - то, что в ней записано на термостате</source>
        <translation>unbekannt: der Ablauf erreicht Zeile %1, die die Datei nicht angibt; weiter mit dem, was der Thermostat darin hält</translation>
    </message>
    <message>
        <source>нет ответа на команду &quot;%1&quot; за %2 с: термостат мог её выполнить</source>
        <translation>keine Antwort auf den Befehl &quot;%1&quot; innerhalb von %2 s: der Thermostat kann ihn ausgeführt haben</translation>
    </message>
    <message>
        <source>открывается, термостат не ответил</source>
        <translation>öffnet, kein Thermostat hat geantwortet</translation>
    </message>
    <message>
        <source>отправлена, ответа нет: термостат мог её записать</source>
        <translation>gesendet, keine Antwort: der Thermostat kann sie geschrieben haben</translation>
    </message>
    <message>
        <source>параметр --force относится только к --csv</source>
        <translation>Option --force gehört nur zu --csv</translation>
    </message>
    <message>
        <source>программа</source>
        <translation>Programm</translation>
    </message>
    <message>
        <source>пустая (время 0), не записывается: на термостате остаётся как есть</source>
        <translation>leer (Zeit 0), nicht geschrieben: bleibt auf dem Thermostat, wie sie ist</translation>
    </message>
    <message>
        <source>регулирование температуры</source>
        <translation>Temperaturregelung</translation>
    </message>
    <message>
        <source>строка %1: пустая (время 0): program put её не записывает</source>
        <translation>Zeile %1: leer (Zeit 0): program put schreibt sie nicht</translation>
    </message>
    <message>
        <source>телеметрический журнал не записывается: %1</source>
        <translation>das Telemetriejournal lässt sich nicht schreiben: %1</translation>
    </message>
    <message>
        <source>термостат не ответил на строку %1</source>
        <translation>der Thermostat hat auf Zeile %1 nicht geantwortet</translation>
    </message>
    <message>
        <source>термостат не принял за %1 с все команды, поставленные в очередь; например, телеметрия могла остаться выключенной</source>
        <translation>der Thermostat hat nicht alle eingereihten Befehle innerhalb von %1 s angenommen; so kann etwa die Telemetrie ausgeschaltet geblieben sein</translation>
    </message>
</context>
</TS>
