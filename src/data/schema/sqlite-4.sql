-- Version 4: case-insensitive (NOCASE) columns hold no trailing blanks, so that a padded code
-- compares equal to the code ("G0A       " = "G0A", "ab  " = "AB") as in the rest of the schema.
-- NOCASE does not ignore trailing blanks and the file keeps to SQLite's built-in collations, so
-- the values are trimmed where they are written: by triggers, which run for every writer of the
-- file, any SQLite tool included. Values already stored are trimmed first.
UPDATE PAY_BILL SET SY_MAN_NAME = rtrim(SY_MAN_NAME) WHERE length(SY_MAN_NAME) <> length(rtrim(SY_MAN_NAME))
;
UPDATE RESOUCE_GROUP_NEXT SET GROUP_NEXT_NAME = rtrim(GROUP_NEXT_NAME), STATE = rtrim(STATE) WHERE length(GROUP_NEXT_NAME) <> length(rtrim(GROUP_NEXT_NAME)) OR length(STATE) <> length(rtrim(STATE))
;
UPDATE RESOURCE SET FEE_FLAG = rtrim(FEE_FLAG), QUICK_KEY = rtrim(QUICK_KEY) WHERE length(FEE_FLAG) <> length(rtrim(FEE_FLAG)) OR length(QUICK_KEY) <> length(rtrim(QUICK_KEY))
;
UPDATE SERV_PHOTO SET TYPE = rtrim(TYPE) WHERE length(TYPE) <> length(rtrim(TYPE))
;
CREATE TRIGGER TR_PAY_BILL_TRIM_INSERT AFTER INSERT ON PAY_BILL
WHEN length(NEW.SY_MAN_NAME) <> length(rtrim(NEW.SY_MAN_NAME))
BEGIN UPDATE PAY_BILL SET SY_MAN_NAME = rtrim(SY_MAN_NAME) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_PAY_BILL_TRIM_UPDATE AFTER UPDATE OF SY_MAN_NAME ON PAY_BILL
WHEN length(NEW.SY_MAN_NAME) <> length(rtrim(NEW.SY_MAN_NAME))
BEGIN UPDATE PAY_BILL SET SY_MAN_NAME = rtrim(SY_MAN_NAME) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_RESOUCE_GROUP_NEXT_TRIM_INSERT AFTER INSERT ON RESOUCE_GROUP_NEXT
WHEN length(NEW.GROUP_NEXT_NAME) <> length(rtrim(NEW.GROUP_NEXT_NAME)) OR length(NEW.STATE) <> length(rtrim(NEW.STATE))
BEGIN UPDATE RESOUCE_GROUP_NEXT SET GROUP_NEXT_NAME = rtrim(GROUP_NEXT_NAME), STATE = rtrim(STATE) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_RESOUCE_GROUP_NEXT_TRIM_UPDATE AFTER UPDATE OF GROUP_NEXT_NAME, STATE ON RESOUCE_GROUP_NEXT
WHEN length(NEW.GROUP_NEXT_NAME) <> length(rtrim(NEW.GROUP_NEXT_NAME)) OR length(NEW.STATE) <> length(rtrim(NEW.STATE))
BEGIN UPDATE RESOUCE_GROUP_NEXT SET GROUP_NEXT_NAME = rtrim(GROUP_NEXT_NAME), STATE = rtrim(STATE) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_RESOURCE_TRIM_INSERT AFTER INSERT ON RESOURCE
WHEN length(NEW.FEE_FLAG) <> length(rtrim(NEW.FEE_FLAG)) OR length(NEW.QUICK_KEY) <> length(rtrim(NEW.QUICK_KEY))
BEGIN UPDATE RESOURCE SET FEE_FLAG = rtrim(FEE_FLAG), QUICK_KEY = rtrim(QUICK_KEY) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_RESOURCE_TRIM_UPDATE AFTER UPDATE OF FEE_FLAG, QUICK_KEY ON RESOURCE
WHEN length(NEW.FEE_FLAG) <> length(rtrim(NEW.FEE_FLAG)) OR length(NEW.QUICK_KEY) <> length(rtrim(NEW.QUICK_KEY))
BEGIN UPDATE RESOURCE SET FEE_FLAG = rtrim(FEE_FLAG), QUICK_KEY = rtrim(QUICK_KEY) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_SERV_PHOTO_TRIM_INSERT AFTER INSERT ON SERV_PHOTO
WHEN length(NEW.TYPE) <> length(rtrim(NEW.TYPE))
BEGIN UPDATE SERV_PHOTO SET TYPE = rtrim(TYPE) WHERE rowid = NEW.rowid; END
;
CREATE TRIGGER TR_SERV_PHOTO_TRIM_UPDATE AFTER UPDATE OF TYPE ON SERV_PHOTO
WHEN length(NEW.TYPE) <> length(rtrim(NEW.TYPE))
BEGIN UPDATE SERV_PHOTO SET TYPE = rtrim(TYPE) WHERE rowid = NEW.rowid; END
;
