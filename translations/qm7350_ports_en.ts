<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ru_RU">
<context>
    <name>OpenFailure</name>
    <message>
        <source>%1 используется другой программой.</source>
        <translation>%1 is in use by another program.</translation>
    </message>
    <message>
        <source>%1 используется процессом %2.</source>
        <translation>%1 is in use by process %2.</translation>
    </message>
    <message>
        <source>%1 используется процессом %2 (%3).</source>
        <translation>%1 is in use by process %2 (%3).</translation>
    </message>
</context>
</TS>
