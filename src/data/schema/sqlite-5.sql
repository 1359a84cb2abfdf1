-- Version 5: month-day keys ("MM-dd") of each customer's birthday and three special days, so that
-- the customers whose days come up in a range of dates are found through indexes. The special days
-- are free text; a key is read from one that holds a date, with or without its year, in the usual
-- ways of writing one ("2008-05-20", "2008/5/20", "2008年5月20日", "5月20日", "5.20", "12-25"),
-- after any words before it ("结婚纪念日 5月20日"); a text that holds no such date has no key.
-- Triggers keep the keys, so every writer of the file (the program, an import, any SQLite tool)
-- leaves them right; the update at the end fills them for the customers already stored.
ALTER TABLE SERVICE ADD COLUMN BIRTH_MONTH_DAY TEXT
;
ALTER TABLE SERVICE ADD COLUMN PEC_ONE_MONTH_DAY TEXT
;
ALTER TABLE SERVICE ADD COLUMN PEC_TWO_MONTH_DAY TEXT
;
ALTER TABLE SERVICE ADD COLUMN PEC_THREE_MONTH_DAY TEXT
;
-- The insert's update runs the update trigger, which works in steps on the keys themselves.
CREATE TRIGGER TR_SERVICE_MONTH_DAY_INSERT AFTER INSERT ON SERVICE
BEGIN UPDATE SERVICE SET BIRTHDAY = BIRTHDAY WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_SERVICE_MONTH_DAY_UPDATE AFTER UPDATE OF BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY ON SERVICE
BEGIN
-- 1. The text from its first digit on (a birthday as stored, when it is after 1899).
UPDATE SERVICE SET
    BIRTH_MONTH_DAY = CASE WHEN NEW.BIRTHDAY >= '1900' THEN NEW.BIRTHDAY END,
    PEC_ONE_MONTH_DAY = ltrim(NEW.PEC_ONE_DAY, replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(NEW.PEC_ONE_DAY, '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '')),
    PEC_TWO_MONTH_DAY = ltrim(NEW.PEC_TWO_DAY, replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(NEW.PEC_TWO_DAY, '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '')),
    PEC_THREE_MONTH_DAY = ltrim(NEW.PEC_THREE_DAY, replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(NEW.PEC_THREE_DAY, '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', ''))
WHERE rowid = NEW.rowid;
-- 2. Separators as "-": 年 月 / . between the numbers, 日 号 after them; blanks beside a "-" go.
UPDATE SERVICE SET
    BIRTH_MONTH_DAY = replace(replace(replace(replace(replace(replace(replace(replace(BIRTH_MONTH_DAY, '年', '-'), '月', '-'), '/', '-'), '.', '-'), '日', ' '), '号', ' '), ' -', '-'), '- ', '-'),
    PEC_ONE_MONTH_DAY = replace(replace(replace(replace(replace(replace(replace(replace(PEC_ONE_MONTH_DAY, '年', '-'), '月', '-'), '/', '-'), '.', '-'), '日', ' '), '号', ' '), ' -', '-'), '- ', '-'),
    PEC_TWO_MONTH_DAY = replace(replace(replace(replace(replace(replace(replace(replace(PEC_TWO_MONTH_DAY, '年', '-'), '月', '-'), '/', '-'), '.', '-'), '日', ' '), '号', ' '), ' -', '-'), '- ', '-'),
    PEC_THREE_MONTH_DAY = replace(replace(replace(replace(replace(replace(replace(replace(PEC_THREE_MONTH_DAY, '年', '-'), '月', '-'), '/', '-'), '.', '-'), '日', ' '), '号', ' '), ' -', '-'), '- ', '-')
WHERE rowid = NEW.rowid;
-- 3. A leading four-digit year goes.
UPDATE SERVICE SET
    BIRTH_MONTH_DAY = CASE WHEN BIRTH_MONTH_DAY GLOB '[0-9][0-9][0-9][0-9]-*' THEN substr(BIRTH_MONTH_DAY, 6) ELSE BIRTH_MONTH_DAY END,
    PEC_ONE_MONTH_DAY = CASE WHEN PEC_ONE_MONTH_DAY GLOB '[0-9][0-9][0-9][0-9]-*' THEN substr(PEC_ONE_MONTH_DAY, 6) ELSE PEC_ONE_MONTH_DAY END,
    PEC_TWO_MONTH_DAY = CASE WHEN PEC_TWO_MONTH_DAY GLOB '[0-9][0-9][0-9][0-9]-*' THEN substr(PEC_TWO_MONTH_DAY, 6) ELSE PEC_TWO_MONTH_DAY END,
    PEC_THREE_MONTH_DAY = CASE WHEN PEC_THREE_MONTH_DAY GLOB '[0-9][0-9][0-9][0-9]-*' THEN substr(PEC_THREE_MONTH_DAY, 6) ELSE PEC_THREE_MONTH_DAY END
WHERE rowid = NEW.rowid;
-- 4. A month of one or two digits and a "-" must follow, or there is no day.
UPDATE SERVICE SET
    BIRTH_MONTH_DAY = CASE WHEN BIRTH_MONTH_DAY GLOB '[0-9]-*' OR BIRTH_MONTH_DAY GLOB '[0-9][0-9]-*' THEN BIRTH_MONTH_DAY END,
    PEC_ONE_MONTH_DAY = CASE WHEN PEC_ONE_MONTH_DAY GLOB '[0-9]-*' OR PEC_ONE_MONTH_DAY GLOB '[0-9][0-9]-*' THEN PEC_ONE_MONTH_DAY END,
    PEC_TWO_MONTH_DAY = CASE WHEN PEC_TWO_MONTH_DAY GLOB '[0-9]-*' OR PEC_TWO_MONTH_DAY GLOB '[0-9][0-9]-*' THEN PEC_TWO_MONTH_DAY END,
    PEC_THREE_MONTH_DAY = CASE WHEN PEC_THREE_MONTH_DAY GLOB '[0-9]-*' OR PEC_THREE_MONTH_DAY GLOB '[0-9][0-9]-*' THEN PEC_THREE_MONTH_DAY END
WHERE rowid = NEW.rowid;
-- 5. Then a day of one or two digits that no further digit follows: "M-D".
UPDATE SERVICE SET
    BIRTH_MONTH_DAY = CASE WHEN substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9]' OR substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9][^0-9]*' THEN substr(BIRTH_MONTH_DAY, 1, instr(BIRTH_MONTH_DAY, '-')) || substr(substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1), 1, 2)
        WHEN substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1) GLOB '[0-9]' OR substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1) GLOB '[0-9][^0-9]*' THEN substr(BIRTH_MONTH_DAY, 1, instr(BIRTH_MONTH_DAY, '-')) || substr(substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1), 1, 1) END,
    PEC_ONE_MONTH_DAY = CASE WHEN substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9]' OR substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9][^0-9]*' THEN substr(PEC_ONE_MONTH_DAY, 1, instr(PEC_ONE_MONTH_DAY, '-')) || substr(substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1), 1, 2)
        WHEN substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1) GLOB '[0-9]' OR substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1) GLOB '[0-9][^0-9]*' THEN substr(PEC_ONE_MONTH_DAY, 1, instr(PEC_ONE_MONTH_DAY, '-')) || substr(substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1), 1, 1) END,
    PEC_TWO_MONTH_DAY = CASE WHEN substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9]' OR substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9][^0-9]*' THEN substr(PEC_TWO_MONTH_DAY, 1, instr(PEC_TWO_MONTH_DAY, '-')) || substr(substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1), 1, 2)
        WHEN substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1) GLOB '[0-9]' OR substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1) GLOB '[0-9][^0-9]*' THEN substr(PEC_TWO_MONTH_DAY, 1, instr(PEC_TWO_MONTH_DAY, '-')) || substr(substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1), 1, 1) END,
    PEC_THREE_MONTH_DAY = CASE WHEN substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9]' OR substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1) GLOB '[0-9][0-9][^0-9]*' THEN substr(PEC_THREE_MONTH_DAY, 1, instr(PEC_THREE_MONTH_DAY, '-')) || substr(substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1), 1, 2)
        WHEN substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1) GLOB '[0-9]' OR substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1) GLOB '[0-9][^0-9]*' THEN substr(PEC_THREE_MONTH_DAY, 1, instr(PEC_THREE_MONTH_DAY, '-')) || substr(substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1), 1, 1) END
WHERE rowid = NEW.rowid;
-- 6. A real day of the year (29 February included) as "MM-dd"; anything else NULL.
UPDATE SERVICE SET
    BIRTH_MONTH_DAY = CASE WHEN CAST(substr(BIRTH_MONTH_DAY, 1, instr(BIRTH_MONTH_DAY, '-') - 1) AS INTEGER) BETWEEN 1 AND 12
        AND CAST(substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1) AS INTEGER) BETWEEN 1 AND CASE CAST(substr(BIRTH_MONTH_DAY, 1, instr(BIRTH_MONTH_DAY, '-') - 1) AS INTEGER) WHEN 2 THEN 29 WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END
        THEN substr('0' || CAST(substr(BIRTH_MONTH_DAY, 1, instr(BIRTH_MONTH_DAY, '-') - 1) AS INTEGER), -2) || '-' || substr('0' || CAST(substr(BIRTH_MONTH_DAY, instr(BIRTH_MONTH_DAY, '-') + 1) AS INTEGER), -2) END,
    PEC_ONE_MONTH_DAY = CASE WHEN CAST(substr(PEC_ONE_MONTH_DAY, 1, instr(PEC_ONE_MONTH_DAY, '-') - 1) AS INTEGER) BETWEEN 1 AND 12
        AND CAST(substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1) AS INTEGER) BETWEEN 1 AND CASE CAST(substr(PEC_ONE_MONTH_DAY, 1, instr(PEC_ONE_MONTH_DAY, '-') - 1) AS INTEGER) WHEN 2 THEN 29 WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END
        THEN substr('0' || CAST(substr(PEC_ONE_MONTH_DAY, 1, instr(PEC_ONE_MONTH_DAY, '-') - 1) AS INTEGER), -2) || '-' || substr('0' || CAST(substr(PEC_ONE_MONTH_DAY, instr(PEC_ONE_MONTH_DAY, '-') + 1) AS INTEGER), -2) END,
    PEC_TWO_MONTH_DAY = CASE WHEN CAST(substr(PEC_TWO_MONTH_DAY, 1, instr(PEC_TWO_MONTH_DAY, '-') - 1) AS INTEGER) BETWEEN 1 AND 12
        AND CAST(substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1) AS INTEGER) BETWEEN 1 AND CASE CAST(substr(PEC_TWO_MONTH_DAY, 1, instr(PEC_TWO_MONTH_DAY, '-') - 1) AS INTEGER) WHEN 2 THEN 29 WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END
        THEN substr('0' || CAST(substr(PEC_TWO_MONTH_DAY, 1, instr(PEC_TWO_MONTH_DAY, '-') - 1) AS INTEGER), -2) || '-' || substr('0' || CAST(substr(PEC_TWO_MONTH_DAY, instr(PEC_TWO_MONTH_DAY, '-') + 1) AS INTEGER), -2) END,
    PEC_THREE_MONTH_DAY = CASE WHEN CAST(substr(PEC_THREE_MONTH_DAY, 1, instr(PEC_THREE_MONTH_DAY, '-') - 1) AS INTEGER) BETWEEN 1 AND 12
        AND CAST(substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1) AS INTEGER) BETWEEN 1 AND CASE CAST(substr(PEC_THREE_MONTH_DAY, 1, instr(PEC_THREE_MONTH_DAY, '-') - 1) AS INTEGER) WHEN 2 THEN 29 WHEN 4 THEN 30 WHEN 6 THEN 30 WHEN 9 THEN 30 WHEN 11 THEN 30 ELSE 31 END
        THEN substr('0' || CAST(substr(PEC_THREE_MONTH_DAY, 1, instr(PEC_THREE_MONTH_DAY, '-') - 1) AS INTEGER), -2) || '-' || substr('0' || CAST(substr(PEC_THREE_MONTH_DAY, instr(PEC_THREE_MONTH_DAY, '-') + 1) AS INTEGER), -2) END
WHERE rowid = NEW.rowid;
END
;
UPDATE SERVICE SET BIRTHDAY = BIRTHDAY
;
CREATE INDEX IX_SERVICE_BIRTH_MONTH_DAY ON SERVICE (BIRTH_MONTH_DAY)
;
CREATE INDEX IX_SERVICE_PEC_ONE_MONTH_DAY ON SERVICE (PEC_ONE_MONTH_DAY)
;
CREATE INDEX IX_SERVICE_PEC_TWO_MONTH_DAY ON SERVICE (PEC_TWO_MONTH_DAY)
;
CREATE INDEX IX_SERVICE_PEC_THREE_MONTH_DAY ON SERVICE (PEC_THREE_MONTH_DAY)
;
-- A list of customers' days shows each one's paid visits and the last: these two indexes hold
-- all that the visits of a customer are read from, so each is found without the tables' rows.
CREATE INDEX IX_DESTINE_SERV_ID_PAY_STATE ON DESTINE (SERV_ID, PAY_STATE, PREPARE_TIME)
;
CREATE INDEX IX_BILL_ACCOUNT_BILL_ID_GROUP_FLAG ON BILL_ACCOUNT (BILL_ID, GROUP_FLAG)
;
