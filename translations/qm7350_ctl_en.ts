<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>qm7350ctl</name>
    <message>
        <source>параметр --%1 относится только к командам serve и dashboard</source>
        <translation>option --%1 belongs to the commands serve and dashboard only</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде dashboard</source>
        <translation>option --%1 belongs to the command dashboard only</translation>
    </message>
    <message>
        <source>параметр --%1 не относится к команде dashboard</source>
        <translation>option --%1 does not belong to the command dashboard</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде report</source>
        <translation>option --%1 belongs to the report command only</translation>
    </message>
    <message>
        <source>полоса &quot;%1&quot;: ожидается число кельвинов больше 0 и не больше %2</source>
        <translation>band &quot;%1&quot;: a number of kelvins above 0 and at most %2 is expected</translation>
    </message>
    <message>
        <source>параметру --pdf нужен путь к файлу</source>
        <translation>option --pdf needs the path of a file</translation>
    </message>
    <message>
        <source>%1: строк пропущено: %2, первая - строка %3: %4</source>
        <translation>%1: lines skipped: %2, the first is line %3: %4</translation>
    </message>
    <message>
        <source>PDF не записан: нет программы %1</source>
        <translation>PDF not written: there is no program %1</translation>
    </message>
    <message>
        <source>PDF не записан: %1 завершилась аварийно</source>
        <translation>PDF not written: %1 crashed</translation>
    </message>
    <message>
        <source>чтение: %1 %</source>
        <translation>reading: %1 %</translation>
    </message>
    <message>
        <source>неизвестный параметр %1</source>
        <translation>unknown option %1</translation>
    </message>
    <message>
        <source>параметр --%1 не принимает значение через &quot;=&quot;</source>
        <translation>option --%1 takes no value after &quot;=&quot;</translation>
    </message>
    <message>
        <source>параметру --%1 не хватает значения</source>
        <translation>option --%1 needs a value</translation>
    </message>
    <message>
        <source>параметры --simulate и --port исключают друг друга</source>
        <translation>the options --simulate and --port exclude each other</translation>
    </message>
    <message>
        <source>параметру --port нужен путь к порту</source>
        <translation>option --port needs the path of a port</translation>
    </message>
    <message>
        <source>--timeout &quot;%1&quot;: ожидается число секунд больше 0 и не больше %2</source>
        <translation>--timeout &quot;%1&quot;: expected a number of seconds above 0 and at most %2</translation>
    </message>
    <message>
        <source>не указана команда</source>
        <translation>no command given</translation>
    </message>
    <message>
        <source>команде %1 нужно действие</source>
        <translation>command %1 needs an action</translation>
    </message>
    <message>
        <source>неизвестная команда &quot;%1&quot;</source>
        <translation>unknown command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>команда %1: лишний аргумент &quot;%2&quot;</source>
        <translation>command %1: unexpected argument &quot;%2&quot;</translation>
    </message>
    <message>
        <source>команда %1: не хватает аргумента %2</source>
        <translation>command %1: argument %2 is missing</translation>
    </message>
    <message>
        <source>уставка &quot;%1&quot; не является числом (десятичная точка: &apos;.&apos;)</source>
        <translation>set point &quot;%1&quot; is not a number (decimal point: &apos;.&apos;)</translation>
    </message>
    <message>
        <source>уставка %1 вне диапазона прибора от %2 до %3 °C</source>
        <translation>set point %1 is outside the device&apos;s range of %2 to %3 °C</translation>
    </message>
    <message>
        <source>предел &quot;%1&quot;: ожидается целое число градусов от %2 до %3</source>
        <translation>limit &quot;%1&quot;: expected whole degrees from %2 to %3</translation>
    </message>
    <message>
        <source>нижний предел %1 больше верхнего %2</source>
        <translation>the lower limit %1 is above the upper limit %2</translation>
    </message>
    <message>
        <source>период телеметрии &quot;%1&quot;: ожидается число секунд от 1.0 до 25.5 с шагом 0.1</source>
        <translation>telemetry period &quot;%1&quot;: expected seconds from 1.0 to 25.5 in steps of 0.1</translation>
    </message>
    <message>
        <source>номер программы &quot;%1&quot;: ожидается целое число от 0 до %2</source>
        <translation>program number &quot;%1&quot;: expected a whole number from 0 to %2</translation>
    </message>
    <message>
        <source>текст команды пуст</source>
        <translation>the command text is empty</translation>
    </message>
    <message>
        <source>текст команды содержит управляющий символ</source>
        <translation>the command text holds a control character</translation>
    </message>
    <message>
        <source>текст команды длиннее %1 байт</source>
        <translation>the command text is longer than %1 bytes</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде watch</source>
        <translation>option --%1 belongs to the command watch only</translation>
    </message>
    <message>
        <source>параметр --limits относится только к команде program check</source>
        <translation>option --limits belongs to the command program check only</translation>
    </message>
    <message>
        <source>параметру --csv нужен путь к файлу</source>
        <translation>option --csv needs the path of a file</translation>
    </message>
    <message>
        <source>длительность &quot;%1&quot;: ожидается число секунд, минут (m) или часов (h) больше 0</source>
        <translation>duration &quot;%1&quot;: expected a number of seconds, minutes (m) or hours (h) above 0</translation>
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
        <translation>Usage: qm7350ctl [--port PATH | --simulate] [--timeout SECONDS] [--json] COMMAND [ARGUMENTS]
Controls the QM7350 thermostat from a shell, a script or a cron job.

Commands:
  list                      the serial ports, which of them is a thermostat and who holds it (opens none; with --port PATH only that port, asking the thermostat on it)
  status                    the state: device, mode, set point, temperatures, status, limits, program, telemetry
  start | stop              regulation on or off
  setpoint T                set point T °C and temperature regulation
  program use N             program mode with program N (0..9)
  limits LOW HIGH           temperature limits, whole degrees
  telemetry on PERIOD       telemetry on, period in seconds (1.0..25.5, steps of 0.1)
  telemetry off             telemetry off
  program get N             read the 11 lines of program N as CSV LINE;SETPOINT;TIME;NEXT;MODE
  program put N FILE        check the file, write its lines to program N and read them back
  program check FILE        check the file without a device (limits: --limits LOW HIGH, else -99..99)
  watch                     telemetry lines until Ctrl+C, SIGTERM or --for
  send TEXT                 any protocol command; the frames after it, up to its reply
  serve                     the thermostats on an MQTT broker until SIGTERM or Ctrl+C
  dashboard                 the lab from an MQTT broker on a page in a browser until SIGTERM or Ctrl+C
  report FILE...            a run's report from its telemetry journal (no device): a summary, --json or --pdf
FILE &quot;-&quot; is standard input.

Options:
  --port PATH               this serial port instead of searching the thermostat by its USB description
  --simulate                the built-in virtual thermostat
  --timeout SECONDS         the longest wait for the device&apos;s answer (default 5)
  --json                    output as JSON
  --for DURATION            watch: end after 90, 90s, 15m or 2h
  --csv FILE                watch: also write the lines to this CSV file
  --force                   watch: --csv overwrites a file that exists
  --period SECONDS          watch, serve: telemetry period instead of the device&apos;s own
  --broker URL              serve, dashboard: the broker mqtt://HOST[:PORT] or mqtts://HOST[:PORT]
  --all                     serve: every thermostat found by its USB description
  --credentials FILE        serve, dashboard: user and password for the broker (a file for its owner only; dashboard: the server&apos;s own account, which keeps the history)
  --ca FILE                 serve, dashboard: the certificates the mqtts broker is verified with
  --prefix PREFIX           serve, dashboard: the topics&apos; beginning (default qm7350)
  --allow-commands          serve: carry out the commands of the topics set/... and program/N/put
  --keep-alive SECONDS      serve: pause between signs of life to the broker, 5..3600 (default 10)
  --http ADDRESS:PORT       dashboard: the page&apos;s address (default 127.0.0.1:8080)
  --tls-cert FILE           dashboard: the page over HTTPS with this certificate and the key --tls-key FILE
  --config FILE             serve, dashboard: the options from a file of &quot;key = value&quot; lines
  --setpoint T              report: the set point of the lines that have none
  --band K                  report: the settling band, ±K (default 0.1)
  --pdf OUT                 report: write the report to a PDF file
  -h, --help                this help
  --version                 the version

Exit codes: 0 done; 1 the device refused (its error text on stderr); 2 error in the arguments or the file; 3 no thermostat found, or the port does not open or is held; 4 no answer within --timeout or the link was lost; 5 a program line was not confirmed; 6 the credentials file was refused; 7 the broker refused the connection; 8 the broker&apos;s name was not found; 9 the command was sent but not answered (the device may have carried it out); 10 a file cannot be written (watch --csv, the telemetry journal); 11 the --http address cannot be listened on; 130 interrupted.
One program at a time uses a port: a port held by a qm7350 window or another program is not opened (exit status 3, naming its process).
More: man qm7350ctl</translation>
    </message>
    <message>
        <source>Справка: qm7350ctl --help</source>
        <translation>Help: qm7350ctl --help</translation>
    </message>
    <message>
        <source>нет данных</source>
        <translation>not reported</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Уставка</source>
        <translation>Set point</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>%1 °C (радиатор %2 °C, окружающая среда %3 °C)</source>
        <translation>%1 °C (heat sink %2 °C, ambient %3 °C)</translation>
    </message>
    <message>
        <source>Статус</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>%1, строка %2 (уставка %3 °C, время %4 с, следующая строка %5, проход %6)</source>
        <translation>%1, line %2 (set point %3 °C, time %4 s, next line %5, pass %6)</translation>
    </message>
    <message>
        <source>от %1 до %2 °C</source>
        <translation>%1 to %2 °C</translation>
    </message>
    <message>
        <source>%1, период %2 с</source>
        <translation>%1, period %2 s</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Пределы</source>
        <translation>Limits</translation>
    </message>
    <message>
        <source>Программа</source>
        <translation>Program</translation>
    </message>
    <message>
        <source>Телеметрия</source>
        <translation>Telemetry</translation>
    </message>
    <message>
        <source>прервано</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <source>термостат не ответил на запрос состояния</source>
        <translation>the thermostat did not answer the status request</translation>
    </message>
    <message>
        <source>нет ответа от термостата за %1 с</source>
        <translation>no answer from the thermostat within %1 s</translation>
    </message>
    <message>
        <source>термостат отказал: %1 (%2)</source>
        <translation>the thermostat refused: %1 (%2)</translation>
    </message>
    <message>
        <source>нет ответа на команду &quot;%1&quot;</source>
        <translation>no reply to the command &quot;%1&quot;</translation>
    </message>
    <message>
        <source>термостат не принял команду &quot;%1&quot;: нет ответа на запрос связи</source>
        <translation>the thermostat did not take the command &quot;%1&quot;: no answer to the wake-up</translation>
    </message>
    <message>
        <source>команда &quot;%1&quot; не отправлена: связь с термостатом потеряна</source>
        <translation>the command &quot;%1&quot; was not sent: the link to the thermostat was lost</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>none</translation>
    </message>
    <message>
        <source>Ход программы</source>
        <translation>Course</translation>
    </message>
    <message>
        <source>строка 0 не может выполняться</source>
        <translation>line 0 cannot run</translation>
    </message>
    <message>
        <source>Один проход</source>
        <translation>One pass</translation>
    </message>
    <message>
        <source>%1 (%2 с)</source>
        <translation>%1 (%2 s)</translation>
    </message>
    <message>
        <source>Повтор</source>
        <translation>Repeats</translation>
    </message>
    <message>
        <source>программа повторяется со строки %1</source>
        <translation>the program repeats from line %1</translation>
    </message>
    <message>
        <source>Конец</source>
        <translation>End</translation>
    </message>
    <message>
        <source>программа заканчивается перед строкой %1</source>
        <translation>the program ends before line %1</translation>
    </message>
    <message>
        <source>Недостижимые строки</source>
        <translation>Unreachable lines</translation>
    </message>
    <message>
        <source>термостат</source>
        <translation>thermostat</translation>
    </message>
    <message>
        <source>занят</source>
        <translation>held</translation>
    </message>
    <message>
        <source>занят процессом %1</source>
        <translation>held by process %1</translation>
    </message>
    <message>
        <source>занят процессом %1 (%2)</source>
        <translation>held by process %1 (%2)</translation>
    </message>
    <message>
        <source>Пределы проверки</source>
        <translation>Checked against the limits</translation>
    </message>
    <message>
        <source>строка %1: верна</source>
        <translation>line %1: valid</translation>
    </message>
    <message>
        <source>строка %1: неверна (строка %2 файла): %3</source>
        <translation>line %1: invalid (line %2 of the file): %3</translation>
    </message>
    <message>
        <source>список последовательных портов недоступен</source>
        <translation>the list of serial ports is not available</translation>
    </message>
    <message>
        <source>чтение программы %1: строка %2 из %3</source>
        <translation>reading program %1: line %2 of %3</translation>
    </message>
    <message>
        <source>запись программы %1: строка %2 из %3</source>
        <translation>writing program %1: line %2 of %3</translation>
    </message>
    <message>
        <source>термостат отказал (%1)</source>
        <translation>the thermostat refused (%1)</translation>
    </message>
    <message>
        <source>нет ответа</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>термостат ответил другими значениями (%1)</source>
        <translation>the thermostat answered with other values (%1)</translation>
    </message>
    <message>
        <source>не отправлена: передача прервана</source>
        <translation>not sent: the transfer was cut off</translation>
    </message>
    <message>
        <source>чтение программы не началось: нет связи</source>
        <translation>the program read did not start: no link</translation>
    </message>
    <message>
        <source>строка %1: %2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>программа %1 прочитана не полностью:</source>
        <translation>program %1 was not read completely:</translation>
    </message>
    <message>
        <source>программа не записана</source>
        <translation>the program was not written</translation>
    </message>
    <message>
        <source>запись программы не началась: нет связи</source>
        <translation>the program write did not start: no link</translation>
    </message>
    <message>
        <source>прочитана обратно с другими значениями (%1)</source>
        <translation>read back with other values (%1)</translation>
    </message>
    <message>
        <source>не прочитана обратно: %1</source>
        <translation>not read back: %1</translation>
    </message>
    <message>
        <source>строка %1: записана и подтверждена</source>
        <translation>line %1: written and confirmed</translation>
    </message>
    <message>
        <source>строка %1: не подтверждена: %2</source>
        <translation>line %1: not confirmed: %2</translation>
    </message>
    <message>
        <source>не все строки программы %1 подтверждены</source>
        <translation>not every line of program %1 was confirmed</translation>
    </message>
    <message>
        <source>термостат отказал: %1</source>
        <translation>the thermostat refused: %1</translation>
    </message>
    <message>
        <source>термостат сообщает, что телеметрия включена</source>
        <translation>the thermostat reports telemetry on</translation>
    </message>
    <message>
        <source>нет ответа на команду &quot;%1&quot; за %2 с</source>
        <translation>no reply to the command &quot;%1&quot; within %2 s</translation>
    </message>
    <message>
        <source>файл %1 уже есть; телеметрия пишется в %2</source>
        <translation>file %1 exists; telemetry goes to %2</translation>
    </message>
    <message>
        <source>ищу термостаты по описанию USB &quot;%1&quot; каждые %2 с</source>
        <translation>looking for thermostats by the USB description &quot;%1&quot; every %2 s</translation>
    </message>
    <message>
        <source>%1: найден термостат</source>
        <translation>%1: thermostat found</translation>
    </message>
    <message>
        <source>%1: термостат отключён</source>
        <translation>%1: thermostat unplugged</translation>
    </message>
    <message>
        <source>%1: id %2 уже занят другим термостатом; темы этого - под %3</source>
        <translation>%1: the id %2 is taken by another thermostat; this one&apos;s topics are under %3</translation>
    </message>
    <message>
        <source>подключено к брокеру %1</source>
        <translation>connected to the broker %1</translation>
    </message>
    <message>
        <source>связь с брокером %1 потеряна: %2; переподключение с растущей паузой до %3 с; журналы телеметрии на диске пишутся дальше</source>
        <translation>connection to the broker %1 lost: %2; reconnecting with a growing pause of up to %3 s; the telemetry journals on disk go on</translation>
    </message>
    <message>
        <source>брокер %1 недоступен: %2; новые попытки с растущей паузой до %3 с</source>
        <translation>the broker %1 cannot be reached: %2; trying again with a growing pause of up to %3 s</translation>
    </message>
    <message>
        <source>брокер %1: имя хоста не найдено</source>
        <translation>the broker %1: host name not found</translation>
    </message>
    <message>
        <source>брокер %1 отказал в подключении: %2 (проверьте имя и пароль в файле учётных данных и права пользователя на брокере)</source>
        <translation>the broker %1 refused the connection: %2 (check the user and password in the credentials file and the user&apos;s rights on the broker)</translation>
    </message>
    <message>
        <source>брокер %1: соединение TLS не установлено: %2 (сертификат брокера проверяется по --ca и имени хоста)</source>
        <translation>the broker %1: no TLS connection: %2 (the broker&apos;s certificate is verified against --ca and the host name)</translation>
    </message>
    <message>
        <source>ожидается 1 (регулирование включить) или 0 (выключить)</source>
        <translation>expected 1 (regulation on) or 0 (off)</translation>
    </message>
    <message>
        <source>ожидаются два предела через пробел, например &quot;-10 80&quot;</source>
        <translation>expected two limits separated by a space, e.g. &quot;-10 80&quot;</translation>
    </message>
    <message>
        <source>, или 0 - выключить</source>
        <translation>, or 0 for off</translation>
    </message>
    <message>
        <source>номер программы в теме: ожидается целое число от 0 до %1</source>
        <translation>the program number in the topic: expected a whole number from 0 to %1</translation>
    </message>
    <message>
        <source>сообщение длиннее %1 байт</source>
        <translation>the message is longer than %1 bytes</translation>
    </message>
    <message>
        <source>пустое сообщение</source>
        <translation>empty message</translation>
    </message>
    <message>
        <source>неизвестная команда</source>
        <translation>unknown command</translation>
    </message>
    <message>
        <source>%1: %2; новая попытка каждые %3 с</source>
        <translation>%1: %2; trying again every %3 s</translation>
    </message>
    <message>
        <source>%1: термостат &quot;%2&quot;, темы %3/%4/</source>
        <translation>%1: thermostat &quot;%2&quot;, topics %3/%4/</translation>
    </message>
    <message>
        <source>сохранённая (retained) команда не выполняется; отправляйте команды без флага retain</source>
        <translation>a retained command is not carried out; send commands without the retain flag</translation>
    </message>
    <message>
        <source>команды не разрешены: мост запущен без --allow-commands</source>
        <translation>commands are not allowed: the bridge runs without --allow-commands</translation>
    </message>
    <message>
        <source>нет связи с термостатом</source>
        <translation>no connection to the thermostat</translation>
    </message>
    <message>
        <source>qm7350ctl serve: файл сертификатов --ca %1 не читается</source>
        <translation>qm7350ctl serve: the certificate file --ca %1 cannot be read</translation>
    </message>
    <message>
        <source>параметр --period относится только к командам watch и serve</source>
        <translation>option --period belongs to the commands watch and serve only</translation>
    </message>
    <message>
        <source>параметр --%1 относится только к команде serve</source>
        <translation>option --%1 belongs to the command serve only</translation>
    </message>
    <message>
        <source>параметр --%1 не относится к команде serve</source>
        <translation>option --%1 does not belong to the command serve</translation>
    </message>
    <message>
        <source>параметру --config нужен путь к файлу</source>
        <translation>option --config needs the path of a file</translation>
    </message>
    <message>
        <source>команде serve нужен --broker mqtt://ХОСТ[:ПОРТ]</source>
        <translation>the command serve needs --broker mqtt://HOST[:PORT]</translation>
    </message>
    <message>
        <source>параметру --%1 нужен путь к файлу</source>
        <translation>option --%1 needs the path of a file</translation>
    </message>
    <message>
        <source>--ca проверяет сертификат брокера и нужен только с mqtts://</source>
        <translation>--ca verifies the broker&apos;s certificate and is needed with mqtts:// only</translation>
    </message>
    <message>
        <source>команде serve нужен --port ПУТЬ, --all или --simulate</source>
        <translation>the command serve needs --port PATH, --all or --simulate</translation>
    </message>
    <message>
        <source>параметры --port, --all и --simulate исключают друг друга</source>
        <translation>the options --port, --all and --simulate exclude each other</translation>
    </message>
    <message>
        <source>порт %1 указан дважды</source>
        <translation>the port %1 is given twice</translation>
    </message>
    <message>
        <source>неизвестное значение &quot;%1&quot;</source>
        <translation>unknown value &quot;%1&quot;</translation>
    </message>
    <message>
        <source>ожидается &quot;ключ = значение&quot; с ключом broker, port, all, credentials, ca, prefix, allow-commands, period или keep-alive</source>
        <translation>expected &quot;key = value&quot; with the key broker, port, all, credentials, ca, prefix, allow-commands, period or keep-alive</translation>
    </message>
    <message>
        <source>неизвестная команда: ожидаются темы set/setpoint, set/run, set/limits, set/program, set/telemetry и program/N/put</source>
        <translation>unknown command: expected the topics set/setpoint, set/run, set/limits, set/program, set/telemetry and program/N/put</translation>
    </message>
    <message>
        <source>сообщение JSON: ожидается {&quot;value&quot;: ЗНАЧЕНИЕ, &quot;id&quot;: СТРОКА или ЧИСЛО}</source>
        <translation>JSON message: expected {&quot;value&quot;: VALUE, &quot;id&quot;: STRING or NUMBER}</translation>
    </message>
    <message>
        <source>Авария термостата закончилась</source>
        <translation>The thermostat&apos;s alarm has ended</translation>
    </message>
    <message>
        <source>Журнал телеметрии не записывается</source>
        <translation>The telemetry journal cannot be written</translation>
    </message>
    <message>
        <source>%1; новая попытка каждые %2 с</source>
        <translation>%1; trying again every %2 s</translation>
    </message>
    <message>
        <source>термостат назвал себя: &quot;%1&quot;</source>
        <translation>the thermostat identified itself: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>на порту другой термостат: &quot;%1&quot; вместо &quot;%2&quot;</source>
        <translation>another thermostat on the port: &quot;%1&quot; instead of &quot;%2&quot;</translation>
    </message>
    <message>
        <source>сигнал %1: %2. %3</source>
        <translation>alert %1: %2. %3</translation>
    </message>
    <message>
        <source>сигналов, не отправленных брокеру, больше %1: самый старый отброшен</source>
        <translation>more than %1 alerts not sent to the broker: the oldest is dropped</translation>
    </message>
    <message>
        <source>мост завершает работу</source>
        <translation>the bridge is ending</translation>
    </message>
    <message>
        <source>занято: программа уже записывается</source>
        <translation>busy: a program is already being written</translation>
    </message>
    <message>
        <source>занято: ждут уже %1 команд</source>
        <translation>busy: %1 commands are already waiting</translation>
    </message>
    <message>
        <source>команда &quot;%1&quot; отправлена без ответа об ошибке, но отчёт о состоянии её не показал за %2 с: термостат мог её выполнить</source>
        <translation>command &quot;%1&quot; was sent without an error reply, but the status report did not show it within %2 s: the thermostat may have carried it out</translation>
    </message>
    <message>
        <source>мост, который себя не называет</source>
        <translation>a bridge that does not name itself</translation>
    </message>
    <message>
        <source>мост на хосте %1, процесс %2</source>
        <translation>a bridge on host %1, process %2</translation>
    </message>
    <message>
        <source>термостат &quot;%1&quot;, темы %2/%3/</source>
        <translation>thermostat &quot;%1&quot;, topics %2/%3/</translation>
    </message>
    <message>
        <source>сессию на брокере перехватил другой клиент с тем же id клиента; новые попытки с растущей паузой</source>
        <translation>another client with the same client id took over the session on the broker; trying again with a growing pause</translation>
    </message>
    <message>
        <source>id %1 свободен: мост берёт термостат</source>
        <translation>id %1 is free: the bridge takes the thermostat</translation>
    </message>
    <message>
        <source>id %1 освободился (online false): мост берёт термостат</source>
        <translation>id %1 was released (online false): the bridge takes the thermostat</translation>
    </message>
    <message>
        <source>id %1 уже обслуживает %2: этот мост термостат на брокере не представляет и возьмёт его, когда у того online станет false</source>
        <translation>id %1 is already served by %2: this bridge does not put the thermostat on the broker and takes it when that one&apos;s online turns false</translation>
    </message>
    <message>
        <source>--keep-alive &quot;%1&quot;: ожидается целое число секунд от %2 до %3</source>
        <translation>--keep-alive &quot;%1&quot;: expected a whole number of seconds from %2 to %3</translation>
    </message>
    <message>
        <source>%1: файл уже есть; --force перезаписывает его</source>
        <translation>%1: the file exists; --force overwrites it</translation>
    </message>
    <message>
        <source>%1: это папка; --csv ждёт имя файла</source>
        <translation>%1: this is a folder; --csv expects a file name</translation>
    </message>
    <message>
        <source>записана и подтверждена</source>
        <translation>written and confirmed</translation>
    </message>
    <message>
        <source>записана, но прочитана обратно с другими значениями (%1)</source>
        <translation>written, but read back with other values (%1)</translation>
    </message>
    <message>
        <source>записана, термостат подтвердил значения; обратно не прочитана</source>
        <translation>written, the thermostat confirmed the values; not read back</translation>
    </message>
    <message>
        <source>запись программы %1 не закончена: %2</source>
        <translation>writing program %1 not finished: %2</translation>
    </message>
    <message>
        <source>не открывается: %1</source>
        <translation>does not open: %1</translation>
    </message>
    <message>
        <source>не отправлена</source>
        <translation>not sent</translation>
    </message>
    <message>
        <source>не отправлена: %1</source>
        <translation>not sent: %1</translation>
    </message>
    <message>
        <source>не отправлена: передача остановлена</source>
        <translation>not sent: the transfer was stopped</translation>
    </message>
    <message>
        <source>не отправлена: термостат не ответил на строку %1</source>
        <translation>not sent: the thermostat did not answer line %1</translation>
    </message>
    <message>
        <source>не последовательный порт</source>
        <translation>not a serial port</translation>
    </message>
    <message>
        <source>не проверен: порт занят</source>
        <translation>not checked: the port is held</translation>
    </message>
    <message>
        <source>неизвестен: ход доходит до строки %1, которой файл не задаёт; дальше - то, что в ней записано на термостате</source>
        <translation>unknown: the course reaches line %1, which the file does not give; from there on, whatever the thermostat holds in it</translation>
    </message>
    <message>
        <source>нет ответа на команду &quot;%1&quot; за %2 с: термостат мог её выполнить</source>
        <translation>no answer to the command &quot;%1&quot; within %2 s: the thermostat may have carried it out</translation>
    </message>
    <message>
        <source>открывается, термостат не ответил</source>
        <translation>opens, no thermostat answered</translation>
    </message>
    <message>
        <source>отправлена, ответа нет: термостат мог её записать</source>
        <translation>sent, no answer: the thermostat may have written it</translation>
    </message>
    <message>
        <source>параметр --force относится только к --csv</source>
        <translation>option --force belongs to --csv only</translation>
    </message>
    <message>
        <source>программа</source>
        <translation>program</translation>
    </message>
    <message>
        <source>пустая (время 0), не записывается: на термостате остаётся как есть</source>
        <translation>blank (time 0), not written: stays on the thermostat as it is</translation>
    </message>
    <message>
        <source>регулирование температуры</source>
        <translation>temperature regulation</translation>
    </message>
    <message>
        <source>строка %1: пустая (время 0): program put её не записывает</source>
        <translation>line %1: blank (time 0): program put does not write it</translation>
    </message>
    <message>
        <source>телеметрический журнал не записывается: %1</source>
        <translation>the telemetry journal cannot be written: %1</translation>
    </message>
    <message>
        <source>термостат не ответил на строку %1</source>
        <translation>the thermostat did not answer line %1</translation>
    </message>
    <message>
        <source>термостат не принял за %1 с все команды, поставленные в очередь; например, телеметрия могла остаться выключенной</source>
        <translation>the thermostat did not take every queued command within %1 s; telemetry, for one, may have been left off</translation>
    </message>
</context>
</TS>
