<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="ru_RU">
<context>
    <name>OpenFailure</name>
    <message>
        <source>%1 используется другой программой.</source>
        <translation>%1 wird von einem anderen Programm verwendet.</translation>
    </message>
    <message>
        <source>%1 используется процессом %2.</source>
        <translation>%1 wird von Prozess %2 verwendet.</translation>
    </message>
    <message>
        <source>%1 используется процессом %2 (%3).</source>
        <translation>%1 wird von Prozess %2 (%3) verwendet.</translation>
    </message>
</context>
</TS>
