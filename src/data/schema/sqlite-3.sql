-- Version 3: the audit log, one row per action that changes bookings, bills, payments, customers,
-- staff, rights or settings: when, who (VIP_MANAGER_ID), the action word, the keys of the rows
-- it changed ("DESTINE_ID=12 ROOM_ID=3") and a short text.
CREATE TABLE AUDIT_LOG (
    ROW_ID INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,
    CREATE_DATE TEXT NOT NULL,
    MANAGER_ID INTEGER,
    ACTION TEXT COLLATE RTRIM NOT NULL,
    KEYS TEXT COLLATE RTRIM,
    DEPICTION TEXT COLLATE RTRIM
)
;
CREATE INDEX IX_AUDIT_LOG_CREATE_DATE ON AUDIT_LOG (CREATE_DATE)
;
