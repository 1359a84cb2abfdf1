-- Version 2: indexes the slow statements need.
-- The answered-call list picks reservations, and the merge-room list today's combined accounts,
-- by creation date.
CREATE INDEX IX_DESTINE_CREATE_DATE ON DESTINE (CREATE_DATE)
;
CREATE INDEX IX_BILL_ACCOUNT_CREATE_DATE ON BILL_ACCOUNT (CREATE_DATE)
;
-- The delete guards of the settings editors look for a row that still uses the order method,
-- payment method, card type or room type (rooms by type are indexed since version 1).
CREATE INDEX IX_BILL_DO_METHOD ON BILL (DO_METHOD)
;
CREATE INDEX IX_PAY_BILL_PAY_METHOD ON PAY_BILL (PAY_METHOD)
;
CREATE INDEX IX_SERVICE_CARD_ID ON SERVICE (CARD_ID)
;
CREATE INDEX IX_DESTINE_ROOM_TYPE_ID ON DESTINE (ROOM_TYPE_ID)
;
