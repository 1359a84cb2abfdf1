-- Version 9: the customer file's keys in number order from the index alone (see sqlite-9.sql).
CREATE INDEX IX_SERVICE_VALID_SERV_ID ON SERVICE (SERV_ID, ROW_ID) WHERE STATE = 'G0A'
;
