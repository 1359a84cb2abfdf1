-- Version 5: month-day keys ("MM-dd") of each customer's birthday and three special days, so that
-- the customers whose days come up in a range of dates are found through indexes. A key is read
-- from a special day (free text) as sqlite-5.sql describes, with the same result for every text;
-- a trigger keeps the keys for every writer, and the update at the end fills them for the
-- customers already stored.
ALTER TABLE SERVICE ADD COLUMN BIRTH_MONTH_DAY TEXT COLLATE "C"
;
ALTER TABLE SERVICE ADD COLUMN PEC_ONE_MONTH_DAY TEXT COLLATE "C"
;
ALTER TABLE SERVICE ADD COLUMN PEC_TWO_MONTH_DAY TEXT COLLATE "C"
;
ALTER TABLE SERVICE ADD COLUMN PEC_THREE_MONTH_DAY TEXT COLLATE "C"
;
-- The date a text holds, as "MM-dd"; NULL when it holds none. From the first digit on, with the
-- separators 年 月 / . written as "-" (日 号 after the day as blanks, blanks beside a "-" gone): an
-- optional four-digit year, a month of one or two digits, a day of one or two digits that no
-- further digit follows, and the two a real day of the year (29 February included).
CREATE OR REPLACE FUNCTION TALVORI_MONTH_DAY(DAY_TEXT TEXT) RETURNS TEXT LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    NORMAL TEXT := substring(DAY_TEXT from '[0-9].*');
    PARTS TEXT[];
    M INTEGER;
    D INTEGER;
BEGIN
    NORMAL := replace(replace(replace(replace(replace(replace(replace(replace(NORMAL, '年', '-'), '月', '-'), '/', '-'),
                                                      '.', '-'), '日', ' '), '号', ' '), ' -', '-'), '- ', '-');
    PARTS := regexp_match(NORMAL, '^(?:[0-9]{4}-)?([0-9]{1,2})-([0-9]{1,2})(?![0-9])');
    IF PARTS IS NULL THEN
        RETURN NULL;
    END IF;
    M := PARTS[1]::integer;
    D := PARTS[2]::integer;
    IF M < 1 OR M > 12 OR D < 1 OR D > (CASE WHEN M = 2 THEN 29 WHEN M IN (4, 6, 9, 11) THEN 30 ELSE 31 END) THEN
        RETURN NULL;
    END IF;
    RETURN lpad(M::text, 2, '0') || '-' || lpad(D::text, 2, '0');
END
$$
;
-- A birthday before 1900 is the zero date of a file without one.
CREATE OR REPLACE FUNCTION TALVORI_SERVICE_MONTH_DAYS() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
    NEW.BIRTH_MONTH_DAY := CASE WHEN NEW.BIRTHDAY >= '1900' THEN TALVORI_MONTH_DAY(NEW.BIRTHDAY) END;
    NEW.PEC_ONE_MONTH_DAY := TALVORI_MONTH_DAY(NEW.PEC_ONE_DAY);
    NEW.PEC_TWO_MONTH_DAY := TALVORI_MONTH_DAY(NEW.PEC_TWO_DAY);
    NEW.PEC_THREE_MONTH_DAY := TALVORI_MONTH_DAY(NEW.PEC_THREE_DAY);
    RETURN NEW;
END
$$
;
CREATE TRIGGER TR_SERVICE_MONTH_DAYS BEFORE INSERT OR UPDATE OF BIRTHDAY, PEC_ONE_DAY, PEC_TWO_DAY, PEC_THREE_DAY
ON SERVICE FOR EACH ROW EXECUTE FUNCTION TALVORI_SERVICE_MONTH_DAYS()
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
