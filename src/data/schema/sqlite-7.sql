-- Version 7: a reservation whose party never came is recorded as such (未到): NO_SHOW_TIME holds
-- when it was recorded, NULL for every other reservation. The reservation stays, still booked
-- ("JF0": not consumed, as before), for the customer's history; a recorded one holds its room and
-- its slot no longer.
ALTER TABLE DESTINE ADD COLUMN NO_SHOW_TIME TEXT
;
