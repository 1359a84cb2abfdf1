-- Version 9: the customer file lists the valid customers by number, read by window: the keys of
-- all of them, in that order, come from this index alone. It holds the valid customers only, so
-- it serves the one statement that names the valid state as this literal, and no other statement
-- on the customers' state is drawn to it.
CREATE INDEX IX_SERVICE_VALID_SERV_ID ON SERVICE (SERV_ID) WHERE STATE = 'G0A'
;
