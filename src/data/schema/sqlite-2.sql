-- Version 2: indexes the slow statements need.
-- The answered-call list picks reservations, and the merge-room list today's combined accounts,
-- by creation date.
CREATE INDEX IX_DESTINE_CREATE_DATE ON DESTINE (CREATE_DATE)
;
CREATE INDEX IX_BILL_ACCOUNT_CREATE_DATE ON BILL_ACCOUNT (CREATE_DATE)
;
-- The delete guards of the settings editors look for a valid row that still uses the order
-- method, payment method, card type or room type (rooms by type are indexed since version 1).
-- The first three hold only valid rows: the query planner, which knows nothing of how few methods
-- and card types there are, would otherwise read every payment of one method over the years to
-- answer a report of one day filtered by that method, instead of the day's reservations. Room
-- types get the reservation's start as a second column, which the reports filtered by room type
-- use as well.
CREATE INDEX IX_BILL_DO_METHOD ON BILL (DO_METHOD) WHERE STATE = 'G0A'
;
CREATE INDEX IX_PAY_BILL_PAY_METHOD ON PAY_BILL (PAY_METHOD) WHERE STATE = 'G0A'
;
CREATE INDEX IX_SERVICE_CARD_ID ON SERVICE (CARD_ID) WHERE STATE = 'G0A'
;
CREATE INDEX IX_DESTINE_ROOM_TYPE_ID_PREPARE_TIME ON DESTINE (ROOM_TYPE_ID, PREPARE_TIME)
;
