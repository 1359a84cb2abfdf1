-- Version 8: the index a customer's paid visits are read from names the reservation number it
-- carries, as the server's must (see postgresql-8.sql); SQLite keeps the number in every index
-- of the table anyway, so the index holds what it held.
DROP INDEX IX_DESTINE_SERV_ID_PAY_STATE
;
CREATE INDEX IX_DESTINE_SERV_ID_PAY_STATE ON DESTINE (SERV_ID, PAY_STATE, PREPARE_TIME, DESTINE_ID)
;
