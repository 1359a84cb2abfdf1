-- Version 7: a reservation whose party never came is recorded as such (see sqlite-7.sql).
ALTER TABLE DESTINE ADD COLUMN NO_SHOW_TIME TEXT COLLATE "C"
;
