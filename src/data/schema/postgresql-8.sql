-- Version 8: a customer's paid visits are read from indexes alone, as on SQLite, whose indexes
-- each carry their table's key: here the reservation number and the bill number are carried
-- along (INCLUDE), so the lists of customers' days and the history figures fetch no table rows.
DROP INDEX IX_DESTINE_SERV_ID_PAY_STATE
;
CREATE INDEX IX_DESTINE_SERV_ID_PAY_STATE ON DESTINE (SERV_ID, PAY_STATE, PREPARE_TIME) INCLUDE (DESTINE_ID)
;
CREATE INDEX IX_CONSUME_DESTINE_ID_BILL_ID ON CONSUME (DESTINE_ID) INCLUDE (BILL_ID)
;
